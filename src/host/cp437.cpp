/*
 * Translates between code page 437 and UTF-8 through one table whose order is the mapping: the
 * entry at index i belongs to byte i + 128. Both directions read it, so an entry out of place
 * would shift them alike, and one listed twice would break the way back.
 */
#include "host/cp437.h"

#include <array>

namespace synthor {
namespace {

// Bytes 128 to 255 of code page 437 as UTF-8.
constexpr std::array<std::string_view, 128> kHigh = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç",
    "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",
    "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖",
    "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟",
    "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫",
    "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ",
    "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈",
    "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

}  // namespace

std::string_view cp437_to_utf8(unsigned char byte) {
  return byte < 128 ? std::string_view() : kHigh[byte - 128];
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  // Only a lower bound: a high byte grows to two or three bytes, and the string then grows as
  // needed.
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (c < 128) {
      out += static_cast<char>(c);
    } else {
      out += kHigh[c - 128];
    }
  }
  return out;
}

int utf8_to_cp437(std::string_view character) {
  for (size_t i = 0; i < kHigh.size(); ++i) {
    // The whole text must equal one entry: "é" at index 2 gives 130, while ASCII, empty text or
    // two characters together give -1.
    if (kHigh[i] == character) return static_cast<int>(i + 128);
  }
  return -1;
}

}  // namespace synthor
