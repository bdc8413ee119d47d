// The compiled plans against the step-by-step path: every definition of the table, in every
// output type, gives the same files, console and exit code both ways, byte for byte.
#include "generate/record_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "app/driver.h"
#include "host/test_host.h"

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;

struct Definition {
  const char* name;
  const char* text;  // after the version line; <OUTPUT> is the output type
  const char* table = nullptr;  // the content of T.TBL, if the definition loads it
};

// What a run leaves: its exit code, its console and every file of the working folder.
struct RunResult {
  int exit_code = 0;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
};

// `shard` is the value of SYNTHOR_SHARD, if any.
RunResult run(const Definition& d, const std::string& output_type, bool reference,
              const std::string& shard = "") {
  TestHost host;
  if (!shard.empty()) host.set_environment("SYNTHOR_SHARD", shard);
  std::string text = std::string("SYNTHOR VERSION 1.01\n@MACRO, OUTPUT, ") + output_type + "\n" +
                     d.text;
  host.write_file("C:\\WORK\\DEF.DEF", text);
  if (d.table != nullptr) host.write_file("C:\\WORK\\T.TBL", d.table);
  RunOptions options;
  options.reference_path = reference;
  RunResult result;
  result.exit_code = run_synthor(host, {"SYNTHOR", "DEF.DEF"}, options);
  result.out = host.captured_output();
  result.err = host.captured_error();
  for (const auto& entry : fs::recursive_directory_iterator(host.root())) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), host.root()).generic_string();
    std::ifstream in(entry.path(), std::ios::binary);
    result.files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return result;
}

const Definition kDefinitions[] = {
    {"every type and parameter form",
     "@RANDOMSEED, 7\n"
     "@PROJECT, \"Plan check\"\n"
     "@CHOICE, COLOUR, RED; \"Light Blue\"; \" padded \"; GREEN; \"\"\n"
     "@CHOICE, SIZES, S; M; L\n"
     "@CHOICE, TAILS, \"Light Blue\"; RED\n"
     "@CHOICE, SPECIAL, \"a,b\"; \"say \\\"hi\\\"\"; \"\\\\.\"; \"caf\x82\"; \"it's\"\n"
     "@COUNT, SEQ, NUMBER, 5, -3, 12\n"
     "@COUNT, BIG, NUMBER, 2147483600, 0, 2147483647\n"
     "@COUNT, BYSIZE, LIST;SIZES, 2\n"
     "@COUNTSET, PART, \"A-\" & 2;SEQ;N;Z;3 & \"/\" & 1;BYSIZE;N;S;1\n"
     "@DATE, DMY&\" \"&WS\n"
     "@MACRO, WHO, \"Macro value\"\n"
     "@TABLE FILE, T.TBL\n"
     "@DATABASE, ALL, ALL.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 5, KEYCOUNT\n"
     "@FIELD DATA, C1, 100, 12, CHOICE;;COLOUR\n"
     "@FIELD DATA, C2, 100, 12, CHOICE;4;COLOUR;S;3\n"
     "@FIELD DATA, C3, 100, 12, CHOICE;;COLOUR;R\n"
     "@FIELD DATA, C4, 100, 12, CHOICE;;COLOUR;R;2\n"
     "@FIELD DATA, C5, 100, 12, CHOICE;;COLOUR;C\n"
     "@FIELD DATA, C6, 100, 12, CHOICE;;SPECIAL;R\n"
     "@FIELD DATA, C7, 100, 6, CHOICE;;TAILS;R\n"
     "@FIELD DATA, N1, 100, 8, COUNT;;SEQ;N;Z;-4\n"
     "@FIELD DATA, N2, 100, 12, COUNT;10;BIG;H;S;13\n"
     "@FIELD DATA, N3, 100, 3, COUNT;;BYSIZE;N\n"
     "@FIELD DATA, N4, 100, 12, COUNTSET;9;PART;I\n"
     "@FIELD DATA, N5, 100, 12, COUNTSET;9;PART\n"
     "@FIELD DATA, D1, 100, 30, DATETIME;DATE&\" \"&HMS12;M-13&D40&H7\n"
     "@FIELD DATA, D2, 100, 4, DATETIME;J\n"
     "@FIELD DATA, I1, 100, 6, INTEGER;;-50;50;N\n"
     "@FIELD DATA, I2, 100, 8, INTEGER;8;99999;1;N;Z\n"
     "@FIELD DATA, I3, 100, 9, INTEGER;;0;70000;H;S\n"
     "@FIELD DATA, I4, 100, 17, INTEGER;;1;300;B;Z\n"
     "@FIELD DATA, I5, 100, 5, INTEGER;;0;900;T;Z\n"
     "@FIELD DATA, I6, 100, 3, INTEGER;;42;42;O\n"
     "@FIELD DATA, P1, 100, 20, PROJECT\n"
     "@FIELD DATA, P2, 100, 20, PROJECT;4\n"
     "@FIELD DATA, T1, 100, 12, TABLE;;NAMES\n"
     "@FIELD DATA, T2, 100, 3, TABLE;;NAMES;2\n"
     "@FIELD DATA, X1, 100, 12, TEXT;;ALPHA;U\n"
     "@FIELD DATA, X2, 100, 12, TEXT;;ALPHANUM;L\n"
     "@FIELD DATA, X3, 100, 12, TEXT;;FREE;M\n"
     "@FIELD DATA, X4, 100, 12, TEXT;;NAME;M\n"
     "@FIELD DATA, X5, 100, 12, TEXT;10;\"abc\";U;\"-\"\n"
     "@FIELD DATA, X6, 100, 1, TEXT;;NAME;M\n"
     "@FIELD DATA, X7, 100, 30, TEXT;20;ALPHA;M;\"xy\"\n"
     "@FIELD DATA, X8, 100, 9, TEXT;;NAME;L\n"
     "@FIELD DATA, X9, 100, 9, TEXT;;NAME;U\n"
     "@FIELD DATA, XA, 100, 12, TEXT;;FREE;L\n"
     "@FIELD DATA, XB, 100, 16, TEXT;14;ALPHANUM;L;\"Pad\"\n"
     "@FIELD DATA, XC, 100, 16, TEXT;9;\"MiXed\";L;\"Pad\"\n"
     "@FIELD DATA, M1, 100, 20, \"<\"+INTEGER;3;1;999;N;Z+\"> \"+CHOICE;6;COLOUR;R+TEXT;8;NAME;M\n"
     "@FIELD DATA, M2, 100, 12, \"abcdefgh\"+INTEGER;4;1;9;N\n"
     "@FIELD DATA, M3, 100, 40, \"  blanks at both ends  \"\n"
     "@FIELD DATA, HALF, 50, 6, INTEGER;;1;999999;N\n"
     "@FIELD DATA, NONE, 0, 6, \"never\"\n"
     "@GENERATE, ALL, 60\n",
     "SYNTHOR VERSION 1.01\n"
     "@TABLE NAME, NAMES\n"
     "@VALUE\n"
     "\"Ann Smith\"\n"
     "@* a comment line\n"
     "bob\n"
     "<WHO>\n"
     "\"  Cy  \" @* and a trailing comment\n"},
    {"conditions of every kind, DO and SKIP",
     "@RANDOMSEED, 11\n"
     "@CHOICE, STATUS, NEW; PAID; SHIPPED; \"x y\"\n"
     "@CHOICE, PAIDLIKE, PAID; SHIPPED\n"
     "@DATABASE, C, C.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 4, KEYCOUNT\n"
     "@FIELD DATA, S, 100, 8, CHOICE;;STATUS;R\n"
     "@FIELD DATA, N, 60, 4, INTEGER;;-20;40;N\n"
     "@FIELD DATA, HAS, 0, 3, \"yes\", DO;N;DATA\n"
     "@FIELD DATA, HASNT, 100, 3, \"no\", DO;N;NODATA\n"
     "@FIELD DATA, CH, 0, 2, \"ch\", DO;S;CHOICE;PAIDLIKE\n"
     "@FIELD DATA, NOTCH, 0, 2, \"nc\", SKIP;S;CHOICE;PAIDLIKE\n"
     "@FIELD DATA, V1, 0, 3, INTEGER;;1;9;N, DO;N;VALUE;5;10&20;-5&0\n"
     "@FIELD DATA, V2, 0, 3, \"txt\", DO;S;VALUE;NEW;\"x y\"\n"
     "@FIELD DATA, V3, 0, 3, \"sk\", SKIP;N;VALUE;-20&0\n"
     "@GENERATE, C, 80\n"},
    {"keys, picks, families and an output order",
     "@RANDOMSEED, 3\n"
     "@CHOICE, FLAGS, Y; N\n"
     "@DATABASE, PROD, PROD.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, P, 4, \"P\"+INTEGER;3;1;60;N;Z\n"
     "@FIELD DATA, NAME, 100, 8, TEXT;;NAME;M\n"
     "@DATABASE, CUST, CUST.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, C, 3, KEYCOUNT\n"
     "@FIELD DATA, FLAG, 100, 1, CHOICE;;FLAGS;R\n"
     "@FIELD SF-KEY, FAV, PROD;P\n"
     "@FIELD SF-KEY, LATE, LATER;L\n"
     "@FIELD SF-KEY, BLANK, ODD;K\n"
     "@DATABASE, ORD, ORD.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, O, 5, KEYCOUNT\n"
     "@FIELD PF-KEY, C, CUST;C, 1, 4, 70\n"
     "@FIELD DATA, QTY, 100, 2, INTEGER;;1;12;N\n"
     "@DATABASE, LINE, LINE.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, L, 6, TEXT;6;ALPHANUM;U\n"
     "@FIELD PF-KEY, O, ORD;O, 1, 3, 100\n"
     "@FIELD SF-KEY, P, PROD;P\n"
     "@FIELD DATA, NOTE, 30, 10, TEXT;;ALPHA;L\n"
     "@ORDER, LINE, NOTE; O; P; L\n"
     "@DATABASE, FLAGGED, FL.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, F, 2, KEYCOUNT\n"
     "@FIELD PF-KEY, C, CUST;C, 2, 2, FLAG;CHOICE;FLAGS\n"
     "@DATABASE, LATER, LATER.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, L, 3, KEYCOUNT\n"
     "@FIELD SF-KEY, C, CUST;C\n"
     "@DATABASE, ODD, ODD.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 4, \" \"+TEXT;2;FREE;M\n"
     "@FIELD DATA, D, 100, 1, \"d\"\n"
     "@GENERATE, ODD, 12\n"
     "@GENERATE, PROD, 30\n"
     "@GENERATE, CUST, 25\n"
     "@GENERATE, LATER, 5\n"},
    {"random keys that run out",
     "@RANDOMSEED, 5\n"
     "@DATABASE, R, R.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 2, INTEGER;;1;20;N\n"
     "@FIELD DATA, D, 100, 1, \"x\"\n"
     "@GENERATE, R, 21\n"},
    // Tables read round many times, whose values then come from the pass kept of them: the
    // lines counted, the spinner steps and the values are those of reading the file.
    {"a table read round many times",
     "@RANDOMSEED, 9\n"
     "@TABLE FILE, T.TBL\n"
     "@DATABASE, T, T.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 4, KEYCOUNT\n"
     "@FIELD DATA, A, 100, 12, TABLE;;PLACES\n"
     "@FIELD DATA, B, 60, 5, TABLE;;PLACES;3\n"
     "@FIELD DATA, C, 100, 2, INTEGER;;1;99;N\n"
     "@GENERATE, T, 70\n",
     "SYNTHOR VERSION 1.01\n"
     "@TABLE NAME, PLACES\n"
     "@* before the values\n"
     "@VALUE\n"
     "\n"
     "\"Leeds\"\n"
     "@COMMENT\n"
     "inside a block\n"
     "@ENDCOMMENT\n"
     "York @* trailing\n"
     "\n"
     "\"St \\\"Ives\\\"\"\n"
     "Bath\n"
     "@* after the last value\n"
     "\n"},
    {"a table whose last comment block is left open",
     "@RANDOMSEED, 4\n"
     "@TABLE FILE, T.TBL\n"
     "@DATABASE, T, T.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 3, KEYCOUNT\n"
     "@FIELD DATA, A, 100, 8, TABLE;;OPEN\n"
     "@GENERATE, T, 25\n",
     "SYNTHOR VERSION 1.01\n"
     "@TABLE NAME, OPEN\n"
     "@VALUE\n"
     "one\n"
     "two\n"
     "@COMMENT\n"
     "never closed\n"},
    // Keys made ahead: a steady gap of draws between keys, keys that come again (tested in
    // the form each output type writes), a gap that changes from record to record, a pad
    // text that writes past the key's width, a key with a choice, which steps as it is made,
    // and keys of a length whose 26 keys soon all came, which are tested ahead.
    {"random keys made ahead",
     "@RANDOMSEED, 11\n"
     "@CHOICE, SIZES, S; M; L\n"
     "@DATABASE, PAD, PAD.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 6, TEXT;6;ALPHA;U;\"abcd\"\n"
     "@FIELD DATA, D, 100, 1, \"x\"\n"
     "@DATABASE, SIZED, SIZED.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 4, CHOICE;1;SIZES;S;2+INTEGER;3;1;999;N;Z\n"
     "@FIELD DATA, D, 100, 1, \"x\"\n"
     "@DATABASE, R, R.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 5, \" \"+INTEGER;2;1;30;N+TEXT;1;ALPHA;U\n"
     "@FIELD DATA, D, 100, 1, \"x\"\n"
     "@FIELD DATA, N, 100, 2, INTEGER;;1;99;N\n"
     "@DATABASE, V, V.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 6, TEXT;6;ALPHANUM;U\n"
     "@FIELD DATA, T, 100, 8, TEXT;;NAME;M\n"
     "@DATABASE, AGAIN, AGAIN.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 5, \"A\"+TEXT;4;ALPHA;U\n"
     "@FIELD DATA, N, 100, 2, INTEGER;;1;99;N\n"
     "@GENERATE, PAD, 40\n"
     "@GENERATE, SIZED, 40\n"
     "@GENERATE, R, 400\n"
     "@GENERATE, V, 60\n"
     "@GENERATE, AGAIN, 300\n"},
    // Databases whose fields nothing trims, written as their values are: one with values of
    // up to 510 bytes, beyond the moves of 32 bytes that copy the usual field.
    {"fields written as they are",
     "@RANDOMSEED, 13\n"
     "@DATABASE, LONG, LONG.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 3, KEYCOUNT\n"
     "@FIELD DATA, L, 100, 512, TEXT;255;ALPHA;U+TEXT;255;ALPHA;L\n"
     "@DATABASE, PLAIN, PLAIN.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 3, KEYCOUNT\n"
     "@FIELD DATA, N, 100, 4, INTEGER;;1;9999;N\n"
     "@FIELD DATA, W, 100, 6, TEXT;;ALPHA;U\n"
     "@GENERATE, LONG, 12\n"
     "@GENERATE, PLAIN, 12\n"},
    // Values of several elements: a blank between two names is kept, and only a value that
    // can begin or end with white space (a blank first or last, a choice that begins with
    // one) is trimmed. CSV writes the others as they are, an empty one as "", and a pick as
    // nothing before its database has a key (C picks Q, which is made after P's families).
    {"values of several elements with blanks inside",
     "@RANDOMSEED, 29\n"
     "@CHOICE, L, \"A\"; \" B\"\n"
     "@DATABASE, W, W.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 3, KEYCOUNT\n"
     "@FIELD DATA, NAME, 100, 10, TEXT;4;NAME;M+\" \"+TEXT;5;NAME;M\n"
     "@FIELD DATA, FIRST, 100, 5, \" \"+TEXT;4;ALPHA;U\n"
     "@FIELD DATA, LAST, 100, 5, TEXT;4;ALPHA;U+\" \"\n"
     "@FIELD DATA, PHONE, 100, 12, \"01632 \"+INTEGER;3;100;999;N+INTEGER;3;0;999;N;Z\n"
     "@FIELD DATA, CHOSEN, 100, 6, CHOICE;2;L;R+\"-\"+TEXT;3;ALPHA;L\n"
     "@FIELD DATA, HALF, 50, 10, TEXT;4;NAME;M+\" \"+TEXT;5;NAME;M\n"
     "@FIELD SF-KEY, PICKED, V;K\n"
     "@DATABASE, V, V.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 6, TEXT;3;ALPHA;U+\" \"+INTEGER;2;10;99;N\n"
     "@FIELD DATA, D, 100, 1, \"Y\"\n"
     "@DATABASE, X, X.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 3, KEYCOUNT\n"
     "@FIELD SF-KEY, PICKED, V;K\n"
     "@FIELD DATA, HALF, 50, 10, TEXT;4;NAME;M+\" \"+TEXT;5;NAME;M\n"
     "@DATABASE, P, P.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 3, KEYCOUNT\n"
     "@FIELD DATA, D, 100, 1, \"Y\"\n"
     "@DATABASE, C, C.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 3, KEYCOUNT\n"
     "@FIELD PF-KEY, P, P;K, 1, 2, 100\n"
     "@FIELD SF-KEY, Q, Q;K\n"
     "@FIELD DATA, HALF, 50, 3, INTEGER;;1;999;N\n"
     "@DATABASE, Q, Q.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 4, TEXT;4;ALPHA;U\n"
     "@FIELD SF-KEY, P, P;K\n"
     "@GENERATE, W, 30\n"
     "@GENERATE, V, 10\n"
     "@GENERATE, X, 20\n"
     "@GENERATE, P, 5\n"
     "@GENERATE, Q, 5\n"},
    {"a counted key that no longer fits",
     "@DATABASE, R, R.DAT, <OUTPUT>, REPLACE\n"
     "@FIELD KEY, K, 1, KEYCOUNT\n"
     "@FIELD DATA, D, 100, 3, INTEGER;;1;999;N\n"
     "@GENERATE, R, 12\n"},
};

// The ordinary run, and shards: the first, a middle one and the last, of shards of a few
// and of many (whose child keys step far, and whose random keys are mostly refused).
const char* const kShards[] = {"", "1/3", "2/3", "5/5", "17/40"};

class PlanReferenceTest
    : public ::testing::TestWithParam<std::tuple<size_t, const char*, const char*>> {};

TEST_P(PlanReferenceTest, GivesTheBytesOfTheStepByStepPath) {
  const Definition& d = kDefinitions[std::get<0>(GetParam())];
  const std::string type = std::get<1>(GetParam());
  const std::string shard = std::get<2>(GetParam());
  SCOPED_TRACE(std::string(d.name) + ", " + type + (shard.empty() ? "" : ", shard " + shard));
  RunResult reference = run(d, type, true, shard);
  RunResult planned = run(d, type, false, shard);
  EXPECT_EQ(planned.exit_code, reference.exit_code);
  EXPECT_EQ(planned.out, reference.out);
  EXPECT_EQ(planned.err, reference.err);
  EXPECT_EQ(planned.files, reference.files);
  // The definitions are meant to make records: a run that ends at once proves little.
  size_t written = 0;
  for (const auto& [name, content] : reference.files) {
    if (name.ends_with(".DAT")) written += content.size();
  }
  EXPECT_GT(written, shard.empty() ? 50u : 0u) << reference.err;  // a shard makes a part
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, PlanReferenceTest,
    ::testing::Combine(::testing::Range<size_t>(0, std::size(kDefinitions)),
                       ::testing::Values("COMMA", "FIXEDLENGTH", "CSV", "SQL"),
                       ::testing::ValuesIn(kShards)),
    [](const auto& info) {
      std::string shard = std::get<2>(info.param);
      size_t slash = shard.find('/');
      if (slash != std::string::npos) shard.replace(slash, 1, "of");
      return "D" + std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param) +
             (shard.empty() ? "" : "_shard" + shard);
    });

// Shard 1 of 1 is the ordinary run: the same bytes in every file, under the shard's names.
TEST(PlanShards, TheOnlyShardWritesTheOrdinaryRunsBytes) {
  for (const Definition& d : kDefinitions) {
    for (const char* type : {"COMMA", "SQL"}) {
      SCOPED_TRACE(std::string(d.name) + ", " + type);
      RunResult ordinary = run(d, type, false);
      RunResult shard = run(d, type, false, "1/1");
      EXPECT_EQ(shard.exit_code, ordinary.exit_code);
      std::map<std::string, std::string> renamed;
      for (const auto& [name, content] : shard.files) {
        std::string plain = name;
        size_t mark = plain.find("-1.");
        if (mark != std::string::npos) plain.erase(mark, 2);
        renamed[plain] = content;
      }
      EXPECT_EQ(renamed, ordinary.files);
    }
  }
}

}  // namespace
}  // namespace synthor::testing
