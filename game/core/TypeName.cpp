/*
 * Turns a type's run-time name into readable text by demangling it and then rewriting the
 * library's long spellings one after another. If demangling fails, the raw name goes through the
 * same steps.
 */
#include "game/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace core {
namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement is not scanned again: "a::b::c"
  // becomes "a.b::c", then "a.b.c". The pattern must not be empty.
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

}  // namespace

std::string ReadableTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : type.name();
  ReplaceAll(name, "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
             "std::string");
  ReplaceAll(name, "std::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string");
  ReplaceAll(name, "std::__cxx11::", "std::");
  ReplaceAll(name, "std::__1::", "std::");
  return name;
}

std::string DottedTypeName(const std::type_info& type) {
  std::string name = ReadableTypeName(type);
  ReplaceAll(name, "::", ".");
  return name;
}

}  // namespace core
