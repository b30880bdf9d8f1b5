// replayCorpus: a fuzz target's entry point run once on every seed, without
// libFuzzer, so that every build of the tests replays the seeds, also on a
// machine without clang. A finding aborts, as it does under the fuzzer.
//   <target>_replay FOLDER...

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    std::vector<std::filesystem::path> seeds;
    for (int i = 1; i < argc; ++i) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
            if (entry.is_regular_file()) seeds.push_back(entry.path());
        }
    }
    std::sort(seeds.begin(), seeds.end());
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds found\n");
        return 1;
    }
    for (const std::filesystem::path& seed : seeds) {
        // Each input in an allocation of exactly its size, as the fuzzer
        // gives it, so that a sanitizer sees a read past its end.
        const std::size_t size = static_cast<std::size_t>(std::filesystem::file_size(seed));
        const std::unique_ptr<std::uint8_t[]> input(new std::uint8_t[size]);
        std::ifstream file(seed, std::ios::binary);
        file.read(reinterpret_cast<char*>(input.get()), static_cast<std::streamsize>(size));
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", seed.string().c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(input.get(), size);
    }
    std::printf("%zu seeds replayed\n", seeds.size());
    return 0;
}
