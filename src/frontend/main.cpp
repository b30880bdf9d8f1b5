// objcheck: checks that every polygon of a Wavefront OBJ model names only
// vertices defined correctly on earlier lines, one report line per polygon.

#include "console.h"
#include "lineLoop.h"
#include "platform.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
#else
int main(int argc, char** argv)
#endif
{
    console out = openConsole();
    if (argc <= 1) {
        printLine(out, "Przeciagnij plik by uzyc programu");
        pauseConsole();
        return 0;
    }
    modelFile* file = openModelFile(argv[1]);
    if (file == nullptr) {
        printLine(out, "Plik jest uszkodzony");
        pauseConsole();
        return 0;
    }
    const bool finished = checkModel(file, out);
    closeModelFile(file);
    printLine(out, finished ? "" : "Za malo pamieci, sprawdzanie przerwane");
    pauseConsole();
    return 0;
}
