#include "ThumbnailPage.h"

#include "ImageView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include "FileListBox.h"
#include "FolderTreeModel.h"
#include "SpinEdit.h"

namespace lorvane {

namespace {
template <class T> T *Named(T *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
// A disabled widget draws with the palette's disabled colours; these keep the normal ones.
void KeepColoursWhenDisabled(QWidget *w) {
  QPalette palette = w->palette();
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto r = static_cast<QPalette::ColorRole>(role);
    palette.setBrush(QPalette::Disabled, r, palette.brush(QPalette::Active, r));
  }
  w->setPalette(palette);
}
} // namespace

TThumbnailPage::TThumbnailPage(QWidget *parent) : QWidget(parent) {
  setObjectName("tsThumbnail");

  // Folder tree and file list share the top panel through the splitter.
  plTop = Named(new QWidget(this), "plTop");
  plTop->setFixedHeight(224);
  Splitter1 = Named(new QSplitter(Qt::Horizontal, plTop), "Splitter1");
  Splitter1->setChildrenCollapsible(false);
  FolderModel = new TFolderTreeModel(this);
  ShellTreeView1 = Named(new QTreeView(Splitter1), "ShellTreeView1");
  ShellTreeView1->setModel(FolderModel);
  ShellTreeView1->setHeaderHidden(true);
  ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  FileListBox1 = Named(new TFileListBox(Splitter1), "FileListBox1");
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  // The panel is exactly as wide as the tree and the list at their default widths with the
  // splitter between, so stored widths are the widths shown and come back unchanged.
  Splitter1->setHandleWidth(4);
  plTop->setFixedWidth(207 + Splitter1->handleWidth() + 165);
  Splitter1->setSizes({207, 165});
  auto *topLayout = new QHBoxLayout(plTop);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(Splitter1);
  // A folder change is a newly selected node. The current node alone is no change: the
  // tree makes its first row current when it takes the focus without a selection.
  connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection &selected) {
            if (!selected.isEmpty()) emit FolderChanged();
          });
  // A folder opened again shows the folders made or removed since it was listed.
  connect(ShellTreeView1, &QTreeView::expanded, FolderModel, &TFolderTreeModel::Refresh);

  // Preview area and status line on the left.
  plViewArea = Named(new QFrame(this), "plViewArea");
  plViewArea->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  plViewArea->setFixedSize(210, 179);
  sbImageView = Named(new QScrollArea(plViewArea), "sbImageView");
  sbImageView->setFrameShape(QFrame::NoFrame);
  sbImageView->move(2, 2);
  sbImageView->resize(150, 150);
  ImageView = Named(new TImageView, "ImageView");
  sbImageView->setWidget(ImageView);
  sbImageView->setWidgetResizable(true);
  plStatusBar = Named(new QLabel(this), "plStatusBar");
  plStatusBar->setFixedSize(210, 16);
  plStatusBar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto *left = new QVBoxLayout;
  left->setSpacing(2);
  left->addWidget(plViewArea);
  left->addWidget(plStatusBar);
  left->addStretch(1);

  // List buttons and thumbnail options on the right.
  auto button = [this](const char *name, const QString &caption, const QString &hint) {
    auto *b = Named(new QPushButton(caption, this), name);
    b->setToolTip(hint);
    // The buttons share the narrow right column instead of widening the page.
    b->setMinimumWidth(30);
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return b;
  };
  btnSelAll = button("btnSelAll", tr("全選択"), tr("ファイルを全て選択"));
  btnView = button("btnView", tr("実表示"), tr("実サイズ表示"));
  btnUp = button("btnUp", QStringLiteral("Δ"), tr("上へ"));
  btnDown = button("btnDown", QStringLiteral("∇"), tr("下へ"));
  auto *listButtons = new QHBoxLayout;
  listButtons->setSpacing(2);
  for (QPushButton *b : {btnSelAll, btnView, btnUp, btnDown})
    listButtons->addWidget(b, b == btnSelAll || b == btnView ? 3 : 2);

  gbThumbSize = Named(new QGroupBox(tr("サムネイルサイズ"), this), "gbThumbSize");
  seSizeX = Named(new TSpinEdit(32, 200, 150, gbThumbSize), "seSizeX");
  seSizeY = Named(new TSpinEdit(32, 200, 150, gbThumbSize), "seSizeY");
  seSizeX->SetClampOnExit(false); // the size check reports and corrects these itself
  seSizeY->SetClampOnExit(false);
  seSizeX->setMaximumWidth(64);
  seSizeY->setMaximumWidth(64);
  auto *sizeRow = new QHBoxLayout(gbThumbSize);
  sizeRow->setContentsMargins(6, 2, 6, 4);
  sizeRow->addWidget(seSizeX);
  sizeRow->addWidget(new QLabel(QStringLiteral("×"), gbThumbSize));
  sizeRow->addWidget(seSizeY);
  sizeRow->addStretch(1); // the fields sit beside "×", the room is left over on the right

  cbQuality = Named(new QCheckBox(tr("画質を変更"), this), "cbQuality");
  seQuality = Named(new TSpinEdit(1, 100, 85, this), "seQuality");
  seQuality->setMaximumWidth(56);
  auto *qualityRow = new QHBoxLayout;
  qualityRow->addWidget(cbQuality);
  qualityRow->addWidget(seQuality);
  qualityRow->addStretch(1);

  cbSharp = Named(new QCheckBox(tr("シャープ"), this), "cbSharp");
  cbSharp->setToolTip(tr("サムネイル画像をシャープにする"));
  rbSharp1 = Named(new QRadioButton(tr("弱"), this), "rbSharp1");
  rbSharp2 = Named(new QRadioButton(tr("強"), this), "rbSharp2");
  auto *sharpGroup = new QButtonGroup(this);
  sharpGroup->addButton(rbSharp1);
  sharpGroup->addButton(rbSharp2);
  rbSharp1->setChecked(true);
  auto *sharpRow = new QHBoxLayout;
  sharpRow->addWidget(cbSharp);
  sharpRow->addWidget(rbSharp1);
  sharpRow->addWidget(rbSharp2);
  sharpRow->addStretch(1);

  cbExact = Named(new QCheckBox(tr("厳密（低速）"), this), "cbExact");
  cbExact->setToolTip(tr("写真を縮小せずに読み込む"));

  cbSet = Named(new QCheckBox(tr("設定を保存"), this), "cbSet");
  cbSet->setChecked(true);

  auto *right = new QVBoxLayout;
  right->setSpacing(4);
  right->addLayout(listButtons);
  right->addWidget(gbThumbSize);
  right->addLayout(qualityRow);
  right->addLayout(sharpRow);
  right->addWidget(cbExact);
  right->addWidget(cbSet);
  right->addStretch(1);

  pbList = Named(new QProgressBar(this), "pbList");
  pbList->setRange(0, 100);
  pbList->setValue(0);
  pbList->setTextVisible(false);
  pbList->setFixedHeight(14);
  // Progress stays legible while the run disables the page around it.
  KeepColoursWhenDisabled(plStatusBar);
  KeepColoursWhenDisabled(pbList);

  auto *middle = new QHBoxLayout;
  middle->addLayout(left);
  middle->addLayout(right, 1);

  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(4);
  page->addWidget(plTop, 0, Qt::AlignHCenter);
  page->addLayout(middle, 1);
  page->addWidget(pbList);
}

QSize TThumbnailPage::sizeHint() const {
  return QSize(minimumSizeHint().width(), QWidget::sizeHint().height());
}

bool TThumbnailPage::SelectFolder(const QString &path) {
  const QModelIndex index = FolderModel->IndexOf(path);
  if (!index.isValid()) return false;
  ShellTreeView1->setCurrentIndex(index);
  ShellTreeView1->scrollTo(index, QAbstractItemView::PositionAtCenter);
  return true;
}

QString TThumbnailPage::SelectedFolder() const {
  const QModelIndexList selected = ShellTreeView1->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? QString() : FolderModel->FilePath(selected.front());
}

} // namespace lorvane
