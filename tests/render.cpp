/*
 * Turns code page 437 bytes into UTF-8 text with visible marks and reads that text back; two
 * further functions drop overwritten console text and expand repetitions. render and unrender
 * share the marks, so a change to a mark or its place must suit both. Repetitions have to be
 * expanded before unrender, which does not know the braces.
 */
#include "render.h"

#include <stdexcept>

#include "host/cp437.h"

namespace synthor::testing {
namespace {

constexpr std::string_view kBlankEnd = "¶";
constexpr std::string_view kNoLineEnd = "⌁";

// The control picture of a control byte: U+2400 plus the byte, U+2421 for DEL.
std::string control_picture(unsigned char c) {
  // These codes take three UTF-8 bytes: 0x0D becomes U+240D, written E2 90 8D.
  unsigned code = c == 0x7F ? 0x2421 : 0x2400 + c;
  std::string out;
  out += static_cast<char>(0xE0 | (code >> 12));
  out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (code & 0x3F));
  return out;
}

}  // namespace

std::string render(std::string_view bytes) {
  std::string out;
  size_t line_start = 0;
  auto end_line = [&](size_t at) {
    // An empty line has at == line_start; without that test the byte looked at would be the
    // previous line end or lie before the text.
    if (at > line_start && bytes[at - 1] == ' ') out += kBlankEnd;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\n') {
      end_line(i);
      out += '\n';
      line_start = i + 1;
    } else if (c < 32 || c == 0x7F) {
      out += control_picture(c);
    } else if (c >= 128) {
      out += cp437_to_utf8(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (!bytes.empty() && bytes.back() != '\n') {
    end_line(bytes.size());
    out += kNoLineEnd;
    out += '\n';
  }
  return out;
}

std::string unrender(std::string_view text) {
  // The end mark goes first, so that a "¶" before it becomes the last character and is dropped
  // below.
  if (text.size() >= kNoLineEnd.size() + 1 &&
      text.substr(text.size() - kNoLineEnd.size() - 1) == std::string(kNoLineEnd) + "\n") {
    text.remove_suffix(kNoLineEnd.size() + 1);
  }
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 128) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    std::string_view character = text.substr(i, length);
    i += length;
    // i is already past the character, so text[i] is what follows it.
    if (character == kBlankEnd && (i == text.size() || text[i] == '\n')) continue;
    if (length == 3) {
      unsigned code = ((c & 0x0F) << 12) | ((character[1] & 0x3F) << 6) | (character[2] & 0x3F);
      if (code >= 0x2400 && code < 0x2420) {
        out += static_cast<char>(code - 0x2400);
        continue;
      }
      if (code == 0x2421) {
        out += '\x7F';
        continue;
      }
    }
    int byte = utf8_to_cp437(character);
    if (byte < 0) throw std::runtime_error("no code page 437 byte for " + std::string(character));
    out += static_cast<char>(byte);
  }
  return out;
}

std::string collapse_overwritten(std::string_view bytes) {
  std::string out;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    // Everything up to the carriage return before the last byte that is no carriage return
    // has been overwritten.
    size_t last_text = line.find_last_not_of('\r');
    // A line of carriage returns alone stays whole; rfind from npos would start at its end and cut
    // everything.
    size_t cut =
        last_text == std::string_view::npos ? std::string_view::npos : line.rfind('\r', last_text);
    if (cut != std::string_view::npos) line.remove_prefix(cut + 1);
    out += line;
    // A last line without a line end stays without one.
    if (end < bytes.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

std::string expand_repeats(std::string_view text) {
  // Innermost first, so that repetitions nest.
  std::string out(text);
  while (true) {
    size_t close = out.find("}}");
    if (close == std::string::npos) break;
    // The last opening before the first close is the innermost: "{{2*a{{3*b}}}}" becomes
    // "{{2*abbb}}", then "abbbabbb".
    size_t open = out.rfind("{{", close);
    size_t star = open == std::string::npos ? std::string::npos : out.find('*', open);
    // Without an opening or a star before the close, expansion stops and the rest stays as
    // written.
    if (star == std::string::npos || star > close) break;
    int count = std::stoi(out.substr(open + 2, star - open - 2));
    std::string unit = out.substr(star + 1, close - star - 1);
    for (size_t n = unit.find("\\n"); n != std::string::npos; n = unit.find("\\n", n + 1)) {
      unit.replace(n, 2, "\n");
    }
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += unit;
    out.replace(open, close + 2 - open, repeated);
  }
  return out;
}

}  // namespace synthor::testing
