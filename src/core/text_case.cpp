#include "core/text_case.h"

#include <cstdint>

namespace kelvora {

namespace {

// Upper case of one code point; 0 when it has no single-code-point upper case of its own.
char32_t upperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c < 0x80) return c;
  if (c == 0xB5) return 0x39C;                                 // micro sign -> Greek capital mu
  if ((c >= 0xE0 && c <= 0xFE) && c != 0xF7) return c - 0x20;  // à..þ except ÷
  if (c == 0xFF) return 0x178;                                 // ÿ
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131) return U'I';  // dotless i
    if (c == 0x17F) return U'S';  // long s
    if (c == 0x138 || c == 0x149) return c;
    // Pairs of capital then small letter, except 0139..0148 and 0179..017E, which start one later.
    const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool small = shifted ? (c % 2 == 0) : (c % 2 == 1);
    return small ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;  // Greek, final sigma
  switch (c) {                                                         // Greek with tonos
    case 0x3AC:
      return 0x386;
    case 0x3AD:
    case 0x3AE:
    case 0x3AF:
      return c - 0x25;
    case 0x3CC:
      return 0x38C;
    case 0x3CD:
    case 0x3CE:
      return c - 0x3F;
    default:
      break;
  }
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;  // Cyrillic
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

// Lower case of one code point; the inverse of upperOf where it has one.
char32_t lowerOf(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // À..Þ except ×
  if (c == 0x178) return 0xFF;                               // Ÿ
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x130) return U'i';  // capital I with dot
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    const bool capital = shifted ? (c % 2 == 1) : (c % 2 == 0);
    return capital ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek
  switch (c) {                                                  // Greek with tonos
    case 0x386:
      return 0x3AC;
    case 0x388:
    case 0x389:
    case 0x38A:
      return c + 0x25;
    case 0x38C:
      return 0x3CC;
    case 0x38E:
    case 0x38F:
      return c + 0x3F;
    default:
      break;
  }
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // Cyrillic
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one well-formed UTF-8 sequence at `text[i]`; its length, or 0 when it is not one.
std::size_t decode(std::string_view text, std::size_t i, char32_t& c) {
  const auto b = [&](std::size_t k) { return static_cast<uint8_t>(text[i + k]); };
  const uint8_t lead = b(0);
  std::size_t n = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    n = 2, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4, c = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(k) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

namespace {

// Appends `text` upper- or lower-cased, letter by letter.
void appendCased(std::string& out, std::string_view text, bool upper) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t n = decode(text, i, c);
    if (n == 0) {
      out += text[i++];  // not UTF-8: kept byte for byte
      continue;
    }
    i += n;
    if (upper && c == 0xDF) {
      out += "SS";  // ß has no single capital in common use
      continue;
    }
    append(out, upper ? upperOf(c) : lowerOf(c));
  }
}

}  // namespace

std::string toUpperUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendCased(out, text, true);
  return out;
}

std::string toLowerUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendCased(out, text, false);
  return out;
}

std::string capitalizeWords(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t space = text.find(' ', start);
    const std::string_view word = text.substr(start, space == std::string_view::npos ? text.npos : space - start);
    if (!word.empty()) {
      char32_t c = 0;
      std::size_t first = decode(word, 0, c);
      if (first == 0) first = 1;  // a stray byte counts as the first letter
      appendCased(out, word.substr(0, first), true);
      appendCased(out, word.substr(first), false);
    }
    if (space == std::string_view::npos) break;
    out += ' ';
    start = space + 1;
  }
  return out;
}

}  // namespace kelvora
