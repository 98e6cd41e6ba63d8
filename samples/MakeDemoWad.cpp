// Writes the bundled sample WAD: make-demo-wad [OUT] (default samples/demo.wad).
#include "DemoWad.h"

#include "wad/PellomarError.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "samples/demo.wad";
    try {
        SaveWad(MakeDemoWad(), path);
    } catch (const PellomarError& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    std::cout << "wrote " << path << '\n';
    return 0;
}
