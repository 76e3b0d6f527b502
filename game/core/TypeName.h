// Readable, stable names of C++ types for messages and log lines: "int", "bool",
// "std::string", "GameControl::GameType", "TesvoSDK::AdSdk". The same on g++ and clang.
#pragma once

#include <string>
#include <typeinfo>

namespace core {

// The demangled name of `type`, with the standard library's long spellings shortened
// (std::string rather than std::__cxx11::basic_string<char, ...>).
std::string ReadableTypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return ReadableTypeName(typeid(T));
}

// The same name with "." between namespaces and classes ("TesvoSDK.AdSdk"), as the
// singleton log lines write it.
std::string DottedTypeName(const std::type_info& type);

}  // namespace core
