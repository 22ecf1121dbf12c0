// Rows of the table by Position: full rows, the last row's three cases, skipped entries.
#include <gtest/gtest.h>
#include <regex>
#include <set>

#include "PageFixture.h"
#include "TablePageWriter.h"
#include "TestSupport.h"

namespace lorvane {
namespace {

struct TRowsCase {
  const char *Name;
  int Columns;
  int Selected;          // n, skipped ones included
  std::set<int> Skipped; // positions without a cell
  const char *Expected;  // from the table start line's end to the table end; cell p is "Cp"
};

void PrintTo(const TRowsCase &c, std::ostream *os) { *os << c.Name; }

// The table part of the page with each cell written as "C" and its position.
std::string TableRows(const TRowsCase &c) {
  TAlbumSettings s = test::WorkedSettings();
  s.Columns = c.Columns;
  std::vector<TThumbEntry> cells;
  for (int p = 1; p <= c.Selected; ++p)
    if (!c.Skipped.count(p)) cells.push_back(test::Entry(std::to_string(p) + ".jpg", p));
  const std::string page = test::RenderPage(s, cells, c.Selected);
  const std::string tableStart = test::PageLine(page, 8) + "\r\n";
  const size_t from = page.find(tableStart) + tableStart.size();
  const std::string tableEnd = "</TABLE></CENTER>\r\n";
  const size_t to = page.find(tableEnd) + tableEnd.size();
  static const std::regex cell(
      R"re(<TD ALIGN="CENTER" VALIGN="BOTTOM"><A HREF="picture/(\d+)\.jpg">.*?</TD></FONT>)re");
  return std::regex_replace(page.substr(from, to - from), cell, "C$1");
}

class PageRowsTest : public ::testing::TestWithParam<TRowsCase> {};

TEST_P(PageRowsTest, LaysOutTheRows) { EXPECT_EQ(TableRows(GetParam()), GetParam().Expected); }

const TRowsCase kRowsCases[] = {
    {"ThreeInTwo", 2, 3, {}, "<TR>C1C2</TR>\r\n<TR>C3<TD>&nbsp;</TD></TR>\r\n</TABLE></CENTER>\r\n"},
    {"FiveInThree", 3, 5, {}, "<TR>C1C2C3</TR>\r\n<TR>C4C5<TD>&nbsp;</TD></TR>\r\n</TABLE></CENTER>\r\n"},
    {"TwoInThree", 3, 2, {}, "<TR>C1C2</TR></TABLE></CENTER>\r\n"},
    {"SixInThree", 3, 6, {}, "<TR>C1C2C3</TR>\r\n<TR>C4C5C6</TR>\r\n</TABLE></CENTER>\r\n"},
    {"OneInThree", 3, 1, {}, "<TR>C1</TR></TABLE></CENTER>\r\n"},
    {"OneColumn", 1, 3, {}, "<TR>C1</TR>\r\n<TR>C2</TR>\r\n<TR>C3</TR>\r\n</TABLE></CENTER>\r\n"},
    {"SevenInThreeFillsTwo",
     3,
     7,
     {},
     "<TR>C1C2C3</TR>\r\n<TR>C4C5C6</TR>\r\n<TR>C7<TD>&nbsp;</TD><TD>&nbsp;</TD></TR>\r\n</TABLE></"
     "CENTER>\r\n"},
    // A skipped entry leaves its place empty: first of its row, no "<TR>".
    {"SkippedFirstOfRow", 3, 6, {4}, "<TR>C1C2C3</TR>\r\nC5C6</TR>\r\n</TABLE></CENTER>\r\n"},
    // Last of its row: no "</TR>", the next row follows on the same line.
    {"SkippedLastOfRow", 3, 6, {3}, "<TR>C1C2<TR>C4C5C6</TR>\r\n</TABLE></CENTER>\r\n"},
    {"SkippedMiddle", 3, 3, {2}, "<TR>C1C3</TR>\r\n</TABLE></CENTER>\r\n"},
    // No row end was ever written, so the last row counts as the first: closed without fill.
    {"SkippedLastOfFirstRowThenShortRow", 3, 5, {3}, "<TR>C1C2<TR>C4C5</TR></TABLE></CENTER>\r\n"},
    {"SkippedLastEntry", 3, 5, {5}, "<TR>C1C2C3</TR>\r\n<TR>C4<TD>&nbsp;</TD></TR>\r\n</TABLE></CENTER>\r\n"},
    {"SkippedLastOfFullPage", 3, 6, {6}, "<TR>C1C2C3</TR>\r\n<TR>C4C5</TABLE></CENTER>\r\n"},
    {"AllSkippedOneColumn", 1, 2, {1, 2}, "</TABLE></CENTER>\r\n"},
    {"AllSkippedShortRow", 3, 2, {1, 2}, "</TR></TABLE></CENTER>\r\n"},
};
INSTANTIATE_TEST_SUITE_P(Rows, PageRowsTest, ::testing::ValuesIn(kRowsCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(PageRows, WriteRowFillWritesEmptyCellsAndTheRowEnd) {
  test::TTempFolder folder;
  TTablePageWriter page(test::WorkedSettings());
  page.Open(folder / "p.htm");
  page.WriteRowFill(2);
  page.WriteRowFill(0);
  page.Close();
  EXPECT_EQ(test::ReadBytes(folder / "p.htm"), "<TD>&nbsp;</TD><TD>&nbsp;</TD></TR>\r\n</TR>\r\n");
}

} // namespace
} // namespace lorvane
