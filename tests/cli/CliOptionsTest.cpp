#include "CliOptions.h"

#include <gtest/gtest.h>

#include "ClipNames.h"
#include "ImageFolderScan.h"

namespace lorvane {
namespace {

using Args = std::vector<std::string>;

struct TParseCase {
  const char *Name;
  Args Arguments;
  // The options in short: "settings=... output=... open keep|overwrite|ask dry source=... files=a,b"
  // or "error: <text>".
  std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const TParseCase &c, std::ostream *os) { *os << c.Name; }

std::string Describe(const TCliParse &p) {
  if (!p.Ok) return "error: " + p.Error;
  const TCliOptions &o = p.Options;
  if (o.Help) return "help";
  if (o.Version) return "version";
  std::string out =
      "settings=" + o.SettingsFile + " output=" + o.OutputFolder + (o.Open ? " open" : "") +
      (o.Existing == ecKeep        ? " keep"
       : o.Existing == ecOverwrite ? " overwrite"
                                   : " ask") +
      (o.DryRun ? " dry" : "") + (o.Exact ? " exact" : "") +
      (o.Jobs ? " jobs=" + std::to_string(o.Jobs) : "") +
      (o.MemoryMiB ? " memory=" + std::to_string(o.MemoryMiB) : "") +
      (o.Style >= 0 ? " style=" + std::to_string(o.Style) : "") + (o.Recursive ? " recursive" : "") +
      (o.Order >= 0 ? " order=" + std::to_string(o.Order) : "") + " source=" + o.SourceFolder + " files=";
  for (size_t i = 0; i < o.Files.size(); ++i)
    out += (i ? "," : "") + o.Files[i];
  return out;
}

class CliOptionsTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(CliOptionsTest, Parses) {
  EXPECT_EQ(Describe(ParseCliArguments(GetParam().Arguments)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CliOptionsTest,
    ::testing::Values(
        TParseCase{"FolderOnly", {"photos"}, "settings= output= ask source=photos files="},
        TParseCase{"FilesInOrder",
                   {"photos", "b.jpg", "a.jpg"},
                   "settings= output= ask source=photos files=b.jpg,a.jpg"},
        TParseCase{"EveryOption",
                   {"--settings", "s.ini", "--output", "out", "--open", "--keep", "--dry-run", "photos"},
                   "settings=s.ini output=out open keep dry source=photos files="},
        TParseCase{"EqualsForms",
                   {"--settings=s.ini", "--output=o u t", "--overwrite", "p"},
                   "settings=s.ini output=o u t overwrite source=p files="},
        TParseCase{"OptionsAfterOperands",
                   {"p", "a.jpg", "--open"},
                   "settings= output= open ask source=p files=a.jpg"},
        TParseCase{"DoubleDashEndsOptions",
                   {"--", "--odd", "-x.jpg"},
                   "settings= output= ask source=--odd files=-x.jpg"},
        TParseCase{"Exact", {"--exact", "p"}, "settings= output= ask exact source=p files="},
        TParseCase{"ExactTakesNoValue", {"--exact=1", "p"}, "error: option --exact takes no value"},
        TParseCase{"Jobs", {"--jobs", "2", "p"}, "settings= output= ask jobs=2 source=p files="},
        TParseCase{"JobsEqualsForm", {"--jobs=1", "p"}, "settings= output= ask jobs=1 source=p files="},
        TParseCase{"JobsZero", {"--jobs=0", "p"}, "error: option --jobs needs a number from 1 to 256"},
        TParseCase{"JobsWord", {"--jobs", "many", "p"}, "error: option --jobs needs a number from 1 to 256"},
        TParseCase{"JobsMissing", {"p", "--jobs"}, "error: option --jobs needs a value"},
        TParseCase{"Memory", {"--memory", "512", "p"}, "settings= output= ask memory=512 source=p files="},
        TParseCase{
            "MemoryEqualsForm", {"--memory=16", "p"}, "settings= output= ask memory=16 source=p files="},
        TParseCase{"MemoryTooSmall",
                   {"--memory=15", "p"},
                   "error: option --memory needs a number of MiB from 16 to 1048576"},
        TParseCase{"MemoryWord",
                   {"--memory", "lots", "p"},
                   "error: option --memory needs a number of MiB from 16 to 1048576"},
        TParseCase{
            "StyleGallery", {"--style", "gallery", "p"}, "settings= output= ask style=1 source=p files="},
        TParseCase{"StyleTable", {"--style=table", "p"}, "settings= output= ask style=0 source=p files="},
        TParseCase{"StyleUnknown", {"--style=grid", "p"}, "error: option --style needs table or gallery"},
        TParseCase{"StyleMissing", {"p", "--style"}, "error: option --style needs a value"},
        TParseCase{"Recursive", {"--recursive", "p"}, "settings= output= ask recursive source=p files="},
        TParseCase{"RecursiveShort", {"p", "-r"}, "settings= output= ask recursive source=p files="},
        TParseCase{
            "RecursiveTakesNoValue", {"--recursive=1", "p"}, "error: option --recursive takes no value"},
        TParseCase{"OrderDate", {"--order", "date", "p"}, "settings= output= ask order=1 source=p files="},
        TParseCase{"OrderName", {"--order=name", "p"}, "settings= output= ask order=0 source=p files="},
        TParseCase{"OrderInCapitals", {"--order=Date", "p"}, "settings= output= ask order=1 source=p files="},
        TParseCase{"OrderUnknown", {"--order=taken", "p"}, "error: option --order needs name or date"},
        TParseCase{"OrderMissing", {"p", "--order"}, "error: option --order needs a value"},
        TParseCase{"Help", {"--help"}, "help"},
        TParseCase{"HelpWinsOverBadUse", {"--keep", "--overwrite", "--help"}, "help"},
        TParseCase{"Version", {"--version"}, "version"},
        TParseCase{"NoFolder", {}, "error: no SOURCE_FOLDER given"},
        TParseCase{"OptionsButNoFolder", {"--open"}, "error: no SOURCE_FOLDER given"},
        TParseCase{"UnknownOption", {"--fast", "p"}, "error: unknown option --fast"},
        TParseCase{"UnknownShortOption", {"-o", "p"}, "error: unknown option -o"},
        TParseCase{"MissingValue", {"p", "--settings"}, "error: option --settings needs a value"},
        TParseCase{"EmptyValue", {"--output=", "p"}, "error: option --output needs a value"},
        TParseCase{"ValueOnSwitch", {"--open=yes", "p"}, "error: option --open takes no value"},
        TParseCase{"KeepAndOverwrite",
                   {"--keep", "--overwrite", "p"},
                   "error: --overwrite and --keep exclude each other"}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(CliOptions, UsageNamesTheDefaultSettingsFile) {
  EXPECT_NE(CliUsageText("/opt/lorvane/lorvane.ini").find("(default: /opt/lorvane/lorvane.ini)"),
            std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the version after it open.
  EXPECT_EQ(CliVersionText().rfind("lorvane-make ", 0), 0u);
}

// The formats the folder's pictures are taken in, one a line under the paragraph on FILEs.
TEST(CliOptions, UsageListsEveryFormatRead) {
  const std::string usage = CliUsageText("x.ini");
  EXPECT_NE(usage.find("each read as what it holds:\n  " + ImageFormatList("\n  ") + "\nand the videos " +
                       ClipNamePatterns() + ":"),
            std::string::npos)
      << usage;
}

} // namespace
} // namespace lorvane
