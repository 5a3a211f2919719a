// std::bit_cast and std::ranges::count_if for the libc++ of emscripten 3.1.6
// (libc++ 14), which has neither; included into every file of the WebAssembly
// build only. Each shim stands back where the library has the real one, and
// the file can go once the sources no longer use them.
#pragma once

#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <iterator>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
             is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

namespace ranges {
template <class Range, class Predicate>
constexpr auto count_if(Range&& range, Predicate predicate) {
    typename iterator_traits<decltype(std::begin(range))>::difference_type count = 0;
    for (auto&& element : range)
        if (predicate(element)) ++count;
    return count;
}
}  // namespace ranges

}  // namespace std
#endif
