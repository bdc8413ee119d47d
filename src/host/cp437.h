#pragma once
// Code page 437: the byte set of every text SYNTHOR holds and writes. Terminals get UTF-8.
#include <string>
#include <string_view>

namespace synthor {

// Frame, shade and other code page 437 bytes that the reports use.
namespace cp437 {
inline constexpr char kLightShade = '\xB0';   // ░
inline constexpr char kMediumShade = '\xB1';  // ▒
inline constexpr char kDarkShade = '\xB2';    // ▓
inline constexpr char kFullBlock = '\xDB';    // █
inline constexpr char kVertical = '\xB3';     // │
inline constexpr char kHorizontal = '\xC4';   // ─
inline constexpr char kTopLeft = '\xDA';      // ┌
inline constexpr char kTopRight = '\xBF';     // ┐
inline constexpr char kBottomLeft = '\xC0';   // └
inline constexpr char kBottomRight = '\xD9';  // ┘
inline constexpr char kDoubleTopLeft = '\xC9';      // ╔
inline constexpr char kDoubleHorizontal = '\xCD';   // ═
inline constexpr char kDoubleTopRight = '\xBB';     // ╗
inline constexpr char kDoubleVertical = '\xBA';     // ║
inline constexpr char kDoubleBottomLeft = '\xC8';   // ╚
inline constexpr char kDoubleBottomRight = '\xBC';  // ╝
inline constexpr char kDoubleSideTopLeft = '\xD6';      // ╓
inline constexpr char kDoubleSideTopRight = '\xB7';     // ╖
inline constexpr char kDoubleSideBottomLeft = '\xD3';   // ╙
inline constexpr char kDoubleSideBottomRight = '\xBD';  // ╜
inline constexpr char kDoubleRuleTopLeft = '\xD5';      // ╒
inline constexpr char kDoubleRuleTopRight = '\xB8';     // ╕
inline constexpr char kDoubleRuleBottomLeft = '\xD4';   // ╘
inline constexpr char kDoubleRuleBottomRight = '\xBE';  // ╛
inline constexpr char kRightGuillemet = '\xAF';         // »
}  // namespace cp437

// The UTF-8 form of one byte above 127.
std::string_view cp437_to_utf8(unsigned char byte);

// Bytes above 127 become their UTF-8 form; all others stay.
std::string cp437_to_utf8(std::string_view bytes);

// The code page 437 byte of a UTF-8 character, or -1 when the character has none above 127.
int utf8_to_cp437(std::string_view character);

}  // namespace synthor
