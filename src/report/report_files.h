#pragma once
// The report files: @ERRORFILE sends the error report, @STATUSFILE the status channel, to a
// file of its own, which begins with a framed title, the date line and the program title.
#include <string>
#include <string_view>

namespace synthor {

struct Synthor;
struct FILE_DEF;

// Opens an error or status file: the file, its framed title with the date line and the
// program title, their lines counted.
FILE_DEF& open_report_file(Synthor& s, std::string_view name, std::string_view title);

void errorfile_command(Synthor& s, const std::string& command);
void status_file_command(Synthor& s, const std::string& command);

}  // namespace synthor
