// genModel: writes a deterministic synthetic OBJ model for the benchmark.
//
// The same options always give the same bytes, on any machine, so that
// figures measured on different days compare. Kinds of model:
//   mesh       "v" lines (and "vn"/"vt" as the reference form needs), then
//              triangles over neighbouring vertices; one triangle in a
//              thousand names a vertex that does not exist.
//   vertices   "v" lines only.
//   polygons   a few vertices, then long polygons mixing absolute and
//              relative references.
//   longlines  a few vertices, then polygons of hundreds of thousands of
//              references each: every line is longer than a read block.
// Coordinates have six decimals. Refuses nothing but unknown options; not
// part of the product.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "splitMix.h"

namespace {

enum class form { plain, normals, full };  // "v", "v//vn", "v/vt/vn"
enum class kind { mesh, vertices, polygons, longlines };

struct options {
    std::uint64_t vertices = 1000000;
    std::uint64_t faces = 0;  // 0: two per three vertices
    form references = form::normals;
    kind model = kind::mesh;
    bool crlf = false;
    const char* path = nullptr;
};

// Output through one large buffer: the generator must not be what the
// benchmark waits for.
class writer {
public:
    explicit writer(std::FILE* file) : file_(file) {}
    ~writer() { flush(); }
    void put(char c) {
        if (used_ == sizeof buffer_) flush();
        buffer_[used_++] = c;
    }
    void put(std::string_view text) {
        for (char c : text) put(c);
    }
    void number(std::uint64_t value) {
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0) put(digits[--n]);
    }
    // A signed fixed-point value with six decimals, from millionths.
    void decimal(std::int64_t millionths) {
        if (millionths < 0) {
            put('-');
            millionths = -millionths;
        }
        number(static_cast<std::uint64_t>(millionths) / 1000000);
        put('.');
        std::uint64_t fraction = static_cast<std::uint64_t>(millionths) % 1000000;
        for (std::uint64_t scale = 100000; scale != 0; scale /= 10) {
            put(static_cast<char>('0' + fraction / scale % 10));
        }
    }
    void flush() {
        if (used_ != 0 && std::fwrite(buffer_, 1, used_, file_) != used_) {
            std::perror("genModel: write");
            std::exit(1);
        }
        used_ = 0;
    }

private:
    std::FILE* file_;
    std::size_t used_ = 0;
    char buffer_[1 << 20];
};

class generator {
public:
    generator(const options& opts, writer& out) : opts_(opts), out_(out) {}

    void endLine() {
        if (opts_.crlf) out_.put('\r');
        out_.put('\n');
    }

    void vertexLine() {
        out_.put("v ");
        for (int i = 0; i < 3; ++i) {
            if (i != 0) out_.put(' ');
            // Up to +-1000: a typical scanned or modelled scene scale.
            out_.decimal(static_cast<std::int64_t>(rng_.below(2000000001)) - 1000000000);
        }
        endLine();
    }

    void unitLine(std::string_view keyword, int components) {
        out_.put(keyword);
        for (int i = 0; i < components; ++i) {
            out_.put(' ');
            out_.decimal(static_cast<std::int64_t>(rng_.below(2000001)) - 1000000);
        }
        endLine();
    }

    // One polygon corner; the vertex, texture and normal indices agree.
    void reference(std::uint64_t index, std::string_view sign = {}) {
        out_.put(sign);
        out_.number(index);
        if (opts_.references == form::normals) {
            out_.put("//");
            out_.put(sign);
            out_.number(index);
        } else if (opts_.references == form::full) {
            out_.put('/');
            out_.put(sign);
            out_.number(index);
            out_.put('/');
            out_.put(sign);
            out_.number(index);
        }
    }

    void relativeReference(std::uint64_t back) { reference(back, "-"); }

    void vertexBlock(std::uint64_t count, bool attributes) {
        for (std::uint64_t i = 0; i < count; ++i) vertexLine();
        if (!attributes) return;
        if (opts_.references != form::plain) {
            for (std::uint64_t i = 0; i < count; ++i) unitLine("vn", 3);
        }
        if (opts_.references == form::full) {
            for (std::uint64_t i = 0; i < count; ++i) unitLine("vt", 2);
        }
    }

    void mesh() {
        const std::uint64_t v = opts_.vertices;
        const std::uint64_t f = opts_.faces != 0 ? opts_.faces : v * 2 / 3;
        vertexBlock(v, true);
        for (std::uint64_t k = 0; k < f; ++k) {
            // Neighbouring vertices, as a triangulated surface has them.
            const std::uint64_t base = v < 3 ? 1 : 1 + k * (v - 2) / (f == 0 ? 1 : f);
            const bool bad = k % 1000 == 999;
            out_.put("f ");
            reference(std::min(base, v));
            out_.put(' ');
            reference(bad ? v + 1 + rng_.below(1000) : std::min(base + 1, v));
            out_.put(' ');
            reference(std::min(base + 2, v));
            endLine();
        }
    }

    void verticesOnly() { vertexBlock(opts_.vertices, false); }

    void polygons(std::uint64_t referencesPerPolygon) {
        const std::uint64_t v = 1000;
        vertexBlock(v, true);
        const std::uint64_t f = opts_.faces != 0 ? opts_.faces : 100000;
        for (std::uint64_t k = 0; k < f; ++k) {
            const bool bad = k % 1000 == 999;
            out_.put('f');
            for (std::uint64_t i = 0; i < referencesPerPolygon; ++i) {
                out_.put(' ');
                if (i % 4 == 3) {
                    relativeReference(1 + rng_.below(v));
                } else {
                    reference(1 + rng_.below(v));
                }
            }
            if (bad) {
                out_.put(' ');
                reference(v + 1);
            }
            endLine();
        }
    }

    void run() {
        switch (opts_.model) {
            case kind::mesh: mesh(); break;
            case kind::vertices: verticesOnly(); break;
            case kind::polygons: polygons(100); break;
            case kind::longlines: polygons(300000); break;
        }
    }

private:
    const options& opts_;
    writer& out_;
    splitMix rng_{42};
};

[[noreturn]] void usage() {
    std::fputs(
        "usage: genModel [--vertices N] [--faces N] [--form v|v//vn|v/vt/vn]\n"
        "                [--kind mesh|vertices|polygons|longlines] [--crlf]\n"
        "                --out FILE\n",
        stderr);
    std::exit(2);
}

options parse(int argc, char** argv) {
    options opts;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--crlf") {
            opts.crlf = true;
            continue;
        }
        if (value == nullptr) usage();
        ++i;
        const std::string_view v = value;
        if (arg == "--vertices") {
            opts.vertices = std::strtoull(value, nullptr, 10);
        } else if (arg == "--faces") {
            opts.faces = std::strtoull(value, nullptr, 10);
        } else if (arg == "--form") {
            if (v == "v") opts.references = form::plain;
            else if (v == "v//vn") opts.references = form::normals;
            else if (v == "v/vt/vn") opts.references = form::full;
            else usage();
        } else if (arg == "--kind") {
            if (v == "mesh") opts.model = kind::mesh;
            else if (v == "vertices") opts.model = kind::vertices;
            else if (v == "polygons") opts.model = kind::polygons;
            else if (v == "longlines") opts.model = kind::longlines;
            else usage();
        } else if (arg == "--out") {
            opts.path = value;
        } else {
            usage();
        }
    }
    if (opts.path == nullptr) usage();
    return opts;
}

}  // namespace

int main(int argc, char** argv) {
    const options opts = parse(argc, argv);
    std::FILE* file = std::fopen(opts.path, "wb");
    if (file == nullptr) {
        std::perror(opts.path);
        return 1;
    }
    {
        writer out(file);
        generator(opts, out).run();
    }
    if (std::fclose(file) != 0) {
        std::perror(opts.path);
        return 1;
    }
    return 0;
}
