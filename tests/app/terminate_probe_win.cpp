// Lets an exception escape main, linked with the clock's own terminate handler
// (app/terminate_win.cpp), for terminate_test.cpp.
#include <stdexcept>

int main() { throw std::runtime_error("nobody catches this"); }
