#pragma once
// Comment lines ("@*") and comment blocks (@COMMENT ... @ENDCOMMENT, which nest).

namespace synthor {

struct Synthor;
struct FILE_DEF;

// For the line just read into the file's line buffer: true when it is to be skipped (empty,
// a comment, or a comment block, which this reads to its end), false when it is content.
bool comment_block(Synthor& s, FILE_DEF& file);

}  // namespace synthor
