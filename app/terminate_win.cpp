// What the clock does with an exception nobody caught: one line on the debug output, then
// abort. libstdc++'s own handler (the one std::terminate calls by default) prints the
// exception's demangled type to stderr, which a GUI program without a console never shows,
// and it brings a name demangler and printf into the executable: about 45 KB of clock.exe's
// 320 KB. Defining the handler here keeps the linker from taking libstdc++'s.
#include <windows.h>

#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    OutputDebugStringA("deskclock: an exception was not caught; the clock stops\n");
    std::abort();
}

}  // namespace __gnu_cxx
