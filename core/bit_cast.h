// BitCast<To>(from): the object representation of from read as a To, as
// std::bit_cast does. Some standard libraries still lack std::bit_cast
// (Emscripten 3.1.6's libc++ among them); there the bytes are copied, which
// compilers turn into the same single move. Not constexpr in that case, so
// nothing here uses it in a constant expression.
#pragma once

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
#include <cstring>
#endif

template <class To, class From>
inline To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast between types of different sizes");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "BitCast needs trivially copyable types");
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  static_assert(std::is_trivially_default_constructible_v<To>,
                "the copying BitCast needs a To it can make before copying into it");
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
#endif
}
