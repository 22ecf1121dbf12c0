// The bounded box reader of HEIF files: what it finds in a well-formed file, and the words it
// refuses a malformed one with, whatever the lengths inside claim.
#include <gtest/gtest.h>

#include "HeifCraft.h"
#include "heif/HeifBoxes.h"

namespace lorvane {
namespace {

using test::TBytes;

void Append(TBytes &out, const TBytes &more) { out.insert(out.end(), more.begin(), more.end()); }

TBytes Ftyp() {
  return test::Box("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'});
}

// A file of an ftyp box and a meta box holding children.
TBytes WithMeta(const TBytes &children) {
  TBytes file = Ftyp();
  Append(file, test::FullBox("meta", 0, 0, children));
  return file;
}

TBytes Iloc(uint8_t sizes, const TBytes &entries) {
  TBytes payload = {sizes, 0x40, 0, 1};
  Append(payload, entries);
  return test::FullBox("iloc", 1, 0, payload);
}

bool Read(const TBytes &bytes, THeifFile &file, std::string &word) {
  return ReadHeifBoxes(THeifBytes::OfMemory(bytes.data(), bytes.size()), file, word);
}

TEST(HeifBoxes, ReadsTheItemsTheirPlacesPropertiesAndReferences) {
  test::TCraftFile craft;
  test::TCraftItem grid;
  grid.Id = 1;
  grid.Type = "grid";
  grid.InIdat = true;
  grid.Data = test::GridDescriptor(1, 2, 128, 64);
  grid.Properties = {test::IspeBox(128, 64), test::IrotBox(1)};
  craft.Items.push_back(grid);
  for (uint32_t id : {2u, 3u}) {
    test::TCraftItem tile;
    tile.Id = id;
    tile.Type = "hvc1";
    tile.Hidden = true;
    tile.Data = TBytes(100 * id, 7);
    tile.Properties = {test::IspeBox(64, 64)};
    craft.Items.push_back(tile);
  }
  craft.References.push_back({"dimg", 1, {2, 3}});
  const TBytes bytes = test::WriteCraftedHeif(craft);
  THeifFile file;
  std::string word;
  ASSERT_TRUE(Read(bytes, file, word)) << word;
  EXPECT_EQ(file.MajorBrand, FourCc("heic"));
  EXPECT_TRUE(file.HasBrand(FourCc("mif1")));
  ASSERT_TRUE(file.HasPrimary);
  EXPECT_EQ(file.Primary, 1u);
  ASSERT_EQ(file.Items.size(), 3u);
  const THeifItem *tile = file.Item(3);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->Type, FourCc("hvc1"));
  EXPECT_TRUE(tile->Hidden);
  EXPECT_EQ(tile->Bytes, 300u);
  std::vector<uint8_t> data;
  ASSERT_TRUE(ReadItemData(THeifBytes::OfMemory(bytes.data(), bytes.size()), file, *tile, 1000, data));
  EXPECT_EQ(data, TBytes(300, 7));
  EXPECT_FALSE(ReadItemData(THeifBytes::OfMemory(bytes.data(), bytes.size()), file, *tile, 299, data));
  // The descriptor in the idat box.
  ASSERT_TRUE(ReadItemData(THeifBytes::OfMemory(bytes.data(), bytes.size()), file, *file.Item(1), 64, data));
  EXPECT_EQ(data, test::GridDescriptor(1, 2, 128, 64));
  EXPECT_NE(file.PropertyOf(*file.Item(1), FourCc("irot")), nullptr);
  EXPECT_EQ(file.PropertyOf(*tile, FourCc("irot")), nullptr);
  EXPECT_EQ(file.ReferencesFrom(1, FourCc("dimg")), (std::vector<uint32_t>{2, 3}));
}

struct TMalformedCase {
  const char *Name;
  TBytes (*Make)();
  const char *Words; // in the refusal's words
};
void PrintTo(const TMalformedCase &c, std::ostream *os) { *os << c.Name; }

class HeifMalformedBoxesTest : public ::testing::TestWithParam<TMalformedCase> {};

TEST_P(HeifMalformedBoxesTest, AreRefusedWithTheirWords) {
  const TBytes bytes = GetParam().Make();
  THeifFile file;
  std::string word;
  EXPECT_FALSE(Read(bytes, file, word));
  EXPECT_NE(word.find(GetParam().Words), std::string::npos) << word;
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, HeifMalformedBoxesTest,
    ::testing::Values(
        TMalformedCase{"NoFileType", [] { return test::FullBox("meta", 0, 0, {}); }, "no file type box"},
        TMalformedCase{"MetaLargerThanTheFile",
                       [] {
                         TBytes file = WithMeta({});
                         file[Ftyp().size() + 3] = 0xFF; // the meta box's size
                         return file;
                       },
                       "box 'meta' cut short"},
        TMalformedCase{"ChildLargerThanItsParent",
                       [] {
                         TBytes pitm = test::FullBox("pitm", 0, 0, {0, 1});
                         pitm[3] = 40;
                         return WithMeta(pitm);
                       },
                       "box 'pitm' larger than its parent"},
        TMalformedCase{"MetaOfFiveMebibytes", [] { return WithMeta(test::Box("free", TBytes(5 << 20, 0))); },
                       "box 'meta' of"},
        TMalformedCase{"TopLevelItemLocationsOfFiveMebibytes",
                       [] {
                         TBytes file = Ftyp();
                         Append(file, test::Box("iloc", TBytes(5 << 20, 0)));
                         return file;
                       },
                       "box 'iloc' of"},
        TMalformedCase{"ThousandsOfTopLevelBoxes",
                       [] {
                         TBytes file = Ftyp();
                         for (int i = 0; i < 2000; ++i)
                           Append(file, test::Box("free", {}));
                         return file;
                       },
                       "more than 1024 boxes"},
        TMalformedCase{"LocationFieldsOfThreeBytes", [] { return WithMeta(Iloc(0x34, {})); },
                       "fields of 3 bytes"},
        TMalformedCase{"LocationsCutShort",
                       [] {
                         return WithMeta(Iloc(0x44, {0, 1, 0, 0}));
                       },
                       "item locations cut short"},
        TMalformedCase{"PropertyPastTheContainer",
                       [] {
                         TBytes infe = {0, 1, 0, 0, 'h', 'v', 'c', '1', 0};
                         TBytes iinf = {0, 1};
                         Append(iinf, test::FullBox("infe", 2, 0, infe));
                         TBytes iprp = test::Box("ipco", test::IspeBox(8, 8));
                         Append(iprp, test::FullBox("ipma", 0, 0, {0, 0, 0, 1, 0, 1, 1, 0x82}));
                         TBytes children = test::FullBox("iinf", 0, 0, iinf);
                         Append(children, test::Box("iprp", iprp));
                         return WithMeta(children);
                       },
                       "property 2 of 1"}),
    [](const auto &info) { return std::string(info.param.Name); });

// Bytes after the last box that do not make a box end the walk: the boxes before stand.
TEST(HeifBoxes, TrailingBytesThatAreNoBoxEndTheWalk) {
  TBytes bytes = WithMeta(test::FullBox("pitm", 0, 0, {0, 5}));
  Append(bytes, {0, 0, 0xFF, 0xFF, 'j', 'u', 'n', 'k', 1, 2, 3});
  THeifFile file;
  std::string word;
  ASSERT_TRUE(Read(bytes, file, word)) << word;
  EXPECT_EQ(file.Primary, 5u);
}

} // namespace
} // namespace lorvane
