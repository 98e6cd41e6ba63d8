// The one translation unit that holds tinygltf's implementation; everyone
// else includes <tiny_gltf.h> for its declarations only. The configuration
// macros come from the target (CMakeLists.txt), so that they agree everywhere.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
