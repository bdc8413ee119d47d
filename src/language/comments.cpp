/*
 * Decides whether the line waiting in a file's buffer is to be skipped, and reads on through
 * read_file when a comment block opens there.
 */
#include "language/comments.h"
#include "language/input_files.h"

#include "core/context.h"
#include "core/text.h"
#include "core/tracked_files.h"

namespace synthor {
namespace {

constexpr std::string_view kCommentWord = "@COMMENT";
constexpr std::string_view kEndCommentWord = "@ENDCOMMENT";

// A line shorter than the word compares unequal, so its length needs no check.
bool begins_with(const std::string& line, std::string_view word) {
  return line.compare(0, word.size(), word) == 0;
}

}  // namespace

bool comment_block(Synthor& s, FILE_DEF& file) {
  // A reference, so each read_file in the loop below changes what it shows.
  const std::string& line = file.line_buffer;
  if (line.empty() || begins_with(line, "@*")) return true;
  if (!begins_with(line, kCommentWord)) return false;
  // Inner blocks each need their own @ENDCOMMENT; a block left open ends with the file.
  int depth = 1;
  while (depth > 0 && read_file(s, file)) {
    normalise_text(s, file.line_buffer, kNormalisePlain);
    if (begins_with(line, kEndCommentWord)) {
      --depth;
    } else if (begins_with(line, kCommentWord)) {
      ++depth;
    }
  }
  return true;
}

}  // namespace synthor
