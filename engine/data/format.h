#pragma once
// The program's own printf-style formatter. Formats often come from string
// files, so they are data: every argument carries its kind, and a conversion
// whose argument does not fit prints nothing (and still uses the argument up).
//
// Conversions: %s %d %i %u %x %X %c and %%, plus %f in the 8-bit form only
// ("%.2f" gives two decimals, "%f" four). Flags: "-" (left-align), "0" (pad
// with zeros), a width (at most 4096). Widths of %f give the decimals (at most 9).
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/platform/wstring.h"

// One argument of a Format call, with its kind.
class FormatArg {
 public:
  enum class Kind : uint8_t { Signed, Unsigned, Real, Text, WideText, NullText };

  template <std::integral T>
  FormatArg(T value) : kind_(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), bytes_(sizeof(T)) {
    if constexpr (std::is_signed_v<T>) {
      signed_ = value;
    } else {
      unsigned_ = value;
    }
  }
  template <class T>
    requires std::is_enum_v<T>
  FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value)) {}
  template <std::floating_point T>
  FormatArg(T value) : kind_(Kind::Real), real_(static_cast<double>(value)) {}
  FormatArg(std::nullptr_t) : kind_(Kind::NullText) {}
  FormatArg(const char* text) : kind_(text ? Kind::Text : Kind::NullText), text_{text, NullOr(text)} {}
  FormatArg(const std::string& text) : kind_(Kind::Text), text_{text.data(), text.size()} {}
  FormatArg(std::string_view text) : kind_(Kind::Text), text_{text.data(), text.size()} {}
  FormatArg(const char16_t* text) : kind_(text ? Kind::WideText : Kind::NullText), wide_{text, WStrLen(text)} {}
  FormatArg(const WString& text) : kind_(Kind::WideText), wide_{text.data(), text.size()} {}
  FormatArg(WStringView text) : kind_(Kind::WideText), wide_{text.data(), text.size()} {}

  Kind kind() const { return kind_; }
  bool IsInteger() const { return kind_ == Kind::Signed || kind_ == Kind::Unsigned; }
  // The integer as a signed value (unsigned ones above INT64_MAX are not).
  int64_t AsSigned() const { return kind_ == Kind::Signed ? signed_ : static_cast<int64_t>(unsigned_); }
  // The integer's bits at its own width, as C's %u and %x see them.
  uint64_t AsUnsigned() const;
  bool IsNegative() const { return kind_ == Kind::Signed && signed_ < 0; }
  double AsReal() const { return real_; }
  std::string_view AsText() const { return {text_.data, text_.size}; }
  WStringView AsWideText() const { return {wide_.data, wide_.size}; }

 private:
  template <class Ch>
  struct Span {
    const Ch* data;
    size_t size;
  };
  static size_t NullOr(const char* text) { return text ? std::char_traits<char>::length(text) : 0; }

  Kind kind_;
  uint8_t bytes_ = 0;
  union {
    int64_t signed_;
    uint64_t unsigned_;
    double real_;
    Span<char> text_;
    Span<char16_t> wide_;
  };
};

// A format text: a terminated string (null reads as empty) or a sized one.
template <class Ch>
class FormatText {
 public:
  FormatText(const Ch* text) : view_(text ? std::basic_string_view<Ch>(text) : std::basic_string_view<Ch>()) {}
  FormatText(const std::basic_string<Ch>& text) : view_(text) {}
  FormatText(std::basic_string_view<Ch> text) : view_(text) {}
  std::basic_string_view<Ch> view() const { return view_; }

 private:
  std::basic_string_view<Ch> view_;
};

// The cores behind Format and FormatW.
std::string FormatArgs(std::string_view format, const FormatArg* args, size_t count);
WString FormatArgsW(WStringView format, const FormatArg* args, size_t count);

template <class... Args>
std::string Format(FormatText<char> format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
  return FormatArgs(format.view(), packed.data(), packed.size());
}

template <class... Args>
WString FormatW(FormatText<char16_t> format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
  return FormatArgsW(format.view(), packed.data(), packed.size());
}

// base to the power exponent by repeated squaring; a negative exponent gives
// the reciprocal, 0 gives 1.
float PowInt(float base, int exponent);
