// Every member of std::string, compiled at the test libraries' level and linked ahead of a test
// program's own objects (cmake/Qir8.cmake, qir8_optimised_strings_first).
//
// In C++20 libstdc++ no longer declares std::string's members as instantiated in the shared library:
// every source instantiates those it uses, and the linker keeps the first copy it is given of each.
// A test program's own objects come first on its link line, and they compile at -O0: the libraries'
// code, compiled optimised, then ran the -O0 copies of push_back, _M_replace, _M_dispose and the
// small members each of those calls (a sixth of the window walk's processor time). With this
// instantiation first, every caller runs the optimised members. The instantiation is the one the
// library itself makes of the same template for its own builds.
#include <string>

template class std::basic_string<char>;
