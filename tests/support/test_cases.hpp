// Small helpers for tables of test cases.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testsupport {

// Names a parameterised test after its case's name field.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& param_info) {
    return param_info.param.name;
}

// True in the AddressSanitizer build, where the long agreement sweeps run a
// smaller share of their cases.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool Sanitized = true;
#else
inline constexpr bool Sanitized = false;
#endif
#else
inline constexpr bool Sanitized = false;
#endif

}  // namespace testsupport

// In the test file's unnamed namespace, where argument-dependent lookup finds
// it for the case structs defined there: a case prints as its name in
// failure messages.
namespace {
template <class Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}
}  // namespace
