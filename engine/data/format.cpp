/*
 * Formats printf-style text into 8-bit or 16-bit strings in two passes over one scanner.
 * FormatTwice first runs FormatCore with no buffer, only to count characters. It then sizes a
 * string to that count and runs FormatCore again to fill it. FormatCore reads flags and width into
 * a Conversion and takes the next argument for each recognised letter. Convert then picks PutText,
 * PutFloat or PutInteger, and all of them write through one Writer. The Writer's count is the
 * length in the first pass and the write position in the second, so both passes must make the same
 * choices.
 */
#include "engine/data/format.h"

#include <algorithm>
#include <cmath>

namespace {

// Caps a width so that a huge number in a format cannot ask for huge padding.
constexpr int kMaxWidth = 4096;
constexpr int kMaxDecimals = 9;
constexpr int kDefaultDecimals = 4;

// Counts characters and, when it has a buffer, writes them: the same pass
// measures first and then fills a string of the exact size.
template <class Ch>
class Writer {
 public:
  explicit Writer(Ch* out) : out_(out) {}
  // With no buffer this only counts; in the second pass count_ is the index, and it stays below
  // the size the first pass measured.
  void Put(Ch c) {
    if (out_) out_[count_] = c;
    ++count_;
  }
  void Repeat(Ch c, size_t times) {
    for (size_t i = 0; i < times; ++i) Put(c);
  }
  template <class Text>
  void PutAll(const Text& text) {
    // Each element is cast to Ch, which lets 8-bit digit strings and the 8-bit "(null)" go into a
    // 16-bit result.
    for (auto c : text) Put(static_cast<Ch>(c));
  }
  size_t count() const { return count_; }

 private:
  Ch* out_;
  size_t count_ = 0;
};

struct Conversion {
  bool left = false;
  bool zero = false;
  int width = 0;
};

// Writes text padded to the width: blanks or zeros before it, blanks after it
// when left-aligned (zeros after a number would change its value).
template <class Ch, class Text>
void PutPadded(Writer<Ch>& out, const Text& text, const Conversion& conv) {
  size_t width = static_cast<size_t>(conv.width);
  // Width 5 with "42" gives 3 pad characters; text longer than the width is never cut.
  size_t pad = width > text.size() ? width - text.size() : 0;
  if (conv.left) {
    out.PutAll(text);
    out.Repeat(Ch(' '), pad);
    return;
  }
  out.Repeat(conv.zero ? Ch('0') : Ch(' '), pad);
  out.PutAll(text);
}

// Digits of value in the radix, most significant first; "0" for 0.
std::string Digits(uint64_t value, unsigned radix, char letterBase) {
  // 24 characters hold the longest value: 20 decimal digits for the largest uint64_t, or 16
  // hexadecimal ones.
  char buffer[24];
  size_t n = 0;
  // The do-while emits one digit even for 0, so 0 gives "0".
  do {
    unsigned digit = static_cast<unsigned>(value % radix);
    // letterBase picks the case of the digits above 9: 'a' for %x and 'A' for %X.
    buffer[n++] = static_cast<char>(digit < 10 ? '0' + digit : letterBase + (digit - 10));
    value /= radix;
  } while (value != 0);
  std::reverse(buffer, buffer + n);
  return std::string(buffer, n);
}

template <class Ch>
void PutInteger(Writer<Ch>& out, uint64_t magnitude, bool negative, unsigned radix, char letterBase,
                const Conversion& conv) {
  std::string digits = Digits(magnitude, radix, letterBase);
  if (!negative) {
    PutPadded(out, digits, conv);
    return;
  }
  if (conv.zero && conv.width > 0 && !conv.left) {
    // The sign goes before the zeros: -5 as %04d is -005.
    out.Put(Ch('-'));
    Conversion rest = conv;
    // The sign uses one column of the width, so the digits get 3 of the 4 columns in %04d.
    rest.width = conv.width - 1;
    PutPadded(out, digits, rest);
    return;
  }
  // Otherwise the sign sticks to the digits before padding: -5 as %4d is "  -5", and as %-4d is
  // "-5  ".
  PutPadded(out, "-" + digits, conv);
}

template <class Ch>
void PutFloat(Writer<Ch>& out, float value, int width) {
  // The width gives the number of decimals, so %f is never padded: "%.2f" gives 2, "%f" gives 4,
  // and "%12f" gives 9.
  int decimals = width == 0 ? kDefaultDecimals : std::min(width, kMaxDecimals);
  // The magnitude is formatted here; the sign is taken from value below.
  double a = std::fabs(static_cast<double>(value));
  // Out-of-range values and NaN are clamped rather than overflowing the
  // integer part.
  if (!(a == a)) a = 0.0;
  a = std::min(a, 4294967295.0);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  double whole = std::floor(a);
  uint64_t integerPart = static_cast<uint64_t>(whole);
  // Rounds half up at the last decimal: 1.25 with one decimal gives 0.25*10+0.5 = 3, so "1.3".
  uint64_t fraction = static_cast<uint64_t>(std::floor((a - whole) * static_cast<double>(scale) + 0.5));
  // Rounding can carry into the whole part: 0.99996 at four decimals gives fraction 10000, which
  // becomes 1.0000.
  if (fraction >= scale) {
    fraction = 0;
    ++integerPart;
  }
  if (value < 0) out.Put(Ch('-'));
  out.PutAll(Digits(integerPart, 10, 'a'));
  out.Put(Ch('.'));
  std::string fractionDigits = Digits(fraction, 10, 'a');
  // Restores the leading zeros of the fraction: fraction 5 at four decimals prints "0005", giving
  // 1.0005. The fraction is below scale, so it never has more digits than decimals.
  out.Repeat(Ch('0'), static_cast<size_t>(decimals) - fractionDigits.size());
  out.PutAll(fractionDigits);
}

template <class Ch>
bool IsConversion(Ch c) {
  // Only these letters use up an argument. %f counts only in 8-bit formats, so in a 16-bit one it
  // is dropped and takes no argument.
  switch (c) {
    case 's': case 'd': case 'i': case 'u': case 'x': case 'X': case 'c':
      return true;
    case 'f':
      return sizeof(Ch) == 1;
    default:
      return false;
  }
}

template <class Ch>
bool FitsText(const FormatArg& arg) {
  // A null text fits both widths and prints "(null)".
  if (arg.kind() == FormatArg::Kind::NullText) return true;
  return arg.kind() == (sizeof(Ch) == 1 ? FormatArg::Kind::Text : FormatArg::Kind::WideText);
}

template <class Ch>
void PutText(Writer<Ch>& out, const FormatArg& arg, const Conversion& conv) {
  static constexpr std::string_view kNull = "(null)";
  if (arg.kind() == FormatArg::Kind::NullText) {
    PutPadded(out, kNull, conv);
  } else if constexpr (sizeof(Ch) == 1) {
    PutPadded(out, arg.AsText(), conv);
  } else {
    PutPadded(out, arg.AsWideText(), conv);
  }
}

// One conversion with its argument; an argument of the wrong kind (or none)
// prints nothing.
template <class Ch>
void Convert(Writer<Ch>& out, Ch letter, const Conversion& conv, const FormatArg* arg) {
  // A missing argument prints nothing; FormatCore has already moved past it.
  if (!arg) return;
  if (letter == 's') {
    if (FitsText<Ch>(*arg)) PutText(out, *arg, conv);
    return;
  }
  if (letter == 'f') {
    if (arg->kind() == FormatArg::Kind::Real) PutFloat(out, static_cast<float>(arg->AsReal()), conv.width);
    return;
  }
  // Integer letters with a text or real argument print nothing.
  if (!arg->IsInteger()) return;
  switch (letter) {
    case 'd':
    case 'i': {
      bool negative = arg->IsNegative();
      uint64_t bits = static_cast<uint64_t>(arg->AsSigned());
      // The magnitude is found in unsigned arithmetic, which also covers INT64_MIN. For -5 the
      // bits are 2^64-5, and 0 minus that is 5.
      PutInteger(out, negative ? 0u - bits : arg->AsUnsigned(), negative, 10, 'a', conv);
      break;
    }
    case 'u': PutInteger(out, arg->AsUnsigned(), false, 10, 'a', conv); break;
    case 'x': PutInteger(out, arg->AsUnsigned(), false, 16, 'a', conv); break;
    case 'X': PutInteger(out, arg->AsUnsigned(), false, 16, 'A', conv); break;
    case 'c': {
      // %c keeps only as many low bits as fit in Ch.
      Ch c = static_cast<Ch>(arg->AsUnsigned());
      PutPadded(out, std::basic_string_view<Ch>(&c, 1), conv);
      break;
    }
    default: break;
  }
}

template <class Ch>
bool IsDigit(Ch c) {
  return c >= '0' && c <= '9';
}

// The shared scanner. It never reads past the end of the format, even when
// the format ends inside a conversion.
template <class Ch>
size_t FormatCore(Ch* buffer, std::basic_string_view<Ch> format, const FormatArg* args, size_t count) {
  Writer<Ch> out(buffer);
  size_t nextArg = 0;
  size_t i = 0;
  const size_t end = format.size();
  while (i < end) {
    Ch c = format[i++];
    if (c != '%') {
      out.Put(c);
      continue;
    }
    // A lone "%" at the end of the format is dropped.
    if (i == end) break;
    if (format[i] == '%') {
      out.Put(c);
      ++i;
      continue;
    }
    Conversion conv;
    // The "." is skipped only in 8-bit formats. In 16-bit ones it becomes the letter, and "%." is
    // dropped.
    if (sizeof(Ch) == 1 && format[i] == '.') ++i;
    if (i < end && format[i] == '-') {
      conv.left = true;
      ++i;
    }
    // Zero flags must follow "-". In "%0-5d" the "-" becomes the letter and is dropped, and "5d"
    // is printed as text.
    for (; i < end && format[i] == '0'; ++i) conv.zero = true;
    // The width is clamped at every digit, so it cannot overflow: "%5000d" gets 4096.
    for (; i < end && IsDigit(format[i]); ++i) conv.width = std::min(conv.width * 10 + (format[i] - '0'), kMaxWidth);
    // A format that ends inside a conversion prints nothing for it.
    if (i == end) break;
    Ch letter = format[i++];
    // An unknown letter drops the whole conversion and takes no argument.
    if (!IsConversion(letter)) continue;
    const FormatArg* arg = nextArg < count ? &args[nextArg] : nullptr;
    // The index moves on even when the argument is missing; surplus arguments are ignored.
    ++nextArg;
    Convert(out, letter, conv, arg);
  }
  return out.count();
}

template <class Ch>
std::basic_string<Ch> FormatTwice(std::basic_string_view<Ch> format, const FormatArg* args, size_t count) {
  // The string gets exactly the counted size, filled with zeros, before the second pass writes
  // into it.
  std::basic_string<Ch> result(FormatCore<Ch>(nullptr, format, args, count), Ch(0));
  if (!result.empty()) FormatCore<Ch>(result.data(), format, args, count);
  return result;
}

}  // namespace

// A signed argument keeps only its own width: an int8_t -1 gives 0xFF and an int32_t -1 gives
// 0xFFFFFFFF. 8-byte values skip the mask, because a 64-bit shift is not defined.
uint64_t FormatArg::AsUnsigned() const {
  if (kind_ != Kind::Signed) return unsigned_;
  uint64_t bits = static_cast<uint64_t>(signed_);
  return bytes_ >= 8 ? bits : bits & ((uint64_t{1} << (bytes_ * 8)) - 1);
}

std::string FormatArgs(std::string_view format, const FormatArg* args, size_t count) {
  return FormatTwice(format, args, count);
}

WString FormatArgsW(WStringView format, const FormatArg* args, size_t count) {
  return FormatTwice(format, args, count);
}

float PowInt(float base, int exponent) {
  // Widening to int64_t lets INT_MIN be negated without overflow.
  int64_t e = exponent;
  uint64_t bits = static_cast<uint64_t>(e < 0 ? -e : e);
  float result = 1.0f;
  // Multiplies in the squares whose exponent bit is set: for 3^5 (binary 101) the result is 3 * 81
  // = 243.
  for (float square = base; bits != 0; bits >>= 1, square *= square) {
    if (bits & 1) result *= square;
  }
  return exponent < 0 ? 1.0f / result : result;
}
