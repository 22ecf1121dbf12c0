#include "TreeRunPlan.h"

#include <algorithm>

#include "GalleryText.h"
#include "OutputLayout.h"

namespace lorvane {

namespace {

// A background picture the user named relative to the page, as seen from a page `depth`
// folders below it; an address of its own place (a scheme, a path from the root) as it is.
std::string FromBelow(const std::string &url, int depth) {
  const size_t colon = url.find(':'), slash = url.find('/');
  if (url.empty() || url.front() == '/' || (colon != std::string::npos && colon < slash)) return url;
  std::string up;
  for (int i = 0; i < depth; ++i)
    up += "../";
  return up + url;
}

} // namespace

const TAlbumPart &TTreeRunPlan::PartOf(int position) const {
  return Parts[size_t(PartOfPosition[size_t(position - 1)])];
}

TTreeRunPlan PlanTreeRun(const TFolderTree &tree, const std::string &outputFolder,
                         const TAlbumSettings &settings) {
  TTreeRunPlan plan;
  plan.PartOfFolder.assign(tree.Folders.size(), 0);
  const std::vector<int> order = tree.MakeOrder();
  int position = 1;
  for (const int index : order) {
    const TTreeFolder &folder = tree.Folders[size_t(index)];
    TAlbumPart &part = plan.Parts.emplace_back();
    part.Folder = index;
    part.SourceFolder = folder.Path.empty() ? tree.SourceFolder : JoinPath(tree.SourceFolder, folder.Path);
    part.OutputFolder = folder.OutputPath.empty() ? outputFolder : JoinPath(outputFolder, folder.OutputPath);
    part.Prefix = folder.Path.empty() ? std::string() : folder.Path + "/";
    part.Settings = settings;
    part.Settings.SourceDirectory = part.SourceFolder;
    if (index != 0) {
      part.Settings.Title = HtmlText(ValidUtf8(folder.Title));
      part.Settings.Comment.clear();
      // The top page's background picture on every page of the tree.
      part.Settings.BkImageName = FromBelow(
          settings.BkImageName, 1 + int(std::count(folder.OutputPath.begin(), folder.OutputPath.end(), '/')));
    }
    part.Outputs = PlanRunOutputs(folder.Entries, part.OutputFolder, part.Settings);
    part.Outputs.AlbumFolder = index != 0 ? part.OutputFolder : std::string();
    part.EntryBegin = plan.Entries.size();
    part.First = position;
    for (const TListEntry &entry : folder.Entries) {
      TListEntry named = entry;
      named.FileName = part.Prefix + entry.FileName;
      if (!named.Motion.empty()) named.Motion = part.Prefix + entry.Motion;
      plan.Entries.push_back(std::move(named));
      if (entry.Selected) ++part.Count;
    }
    part.EntryEnd = plan.Entries.size();
    position += part.Count;
    plan.PartOfPosition.insert(plan.PartOfPosition.end(), size_t(part.Count), int(plan.Parts.size() - 1));
    for (TItemOutputs item : part.Outputs.Items) {
      item.FileName = part.Prefix + item.FileName;
      if (!item.MotionSource.empty()) item.MotionSource = part.Prefix + item.MotionSource;
      plan.Outputs.Items.push_back(std::move(item));
    }
    part.Outputs.Items.clear();
    plan.PartOfFolder[size_t(index)] = int(plan.Parts.size() - 1);
  }
  // The top's own outputs, then the sub-albums' parents first (the tree's own order).
  const TAlbumPart &top = plan.Parts.back();
  std::vector<TItemOutputs> items = std::move(plan.Outputs.Items);
  plan.Outputs = top.Outputs;
  plan.Outputs.Items = std::move(items);
  for (size_t index = 1; index < tree.Folders.size(); ++index)
    plan.Outputs.SubAlbums.push_back(plan.Parts[size_t(plan.PartOfFolder[index])].Outputs);
  return plan;
}

} // namespace lorvane
