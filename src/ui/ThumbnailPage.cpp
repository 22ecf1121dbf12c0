#include "ThumbnailPage.h"

#include "ImageView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "FileGridBox.h"
#include "FileListBox.h"
#include "FileListModel.h"
#include "FolderTreeModel.h"
#include "SpinEdit.h"
#include "StatusLine.h"
#include "ThumbnailCache.h"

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
// A panel as large as it is asked to be and no larger, down to its minimum.
class TRoomyPanel : public QWidget {
public:
  TRoomyPanel(QSize hint, QWidget *parent) : QWidget(parent), FHint(hint) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
  }
  QSize sizeHint() const override { return FHint; }
  void SetHint(QSize hint) {
    if (hint == FHint) return;
    FHint = hint;
    updateGeometry();
  }

private:
  QSize FHint;
};

// The folder tree's arrows as in a file manager: Right opens a folder, then goes to its
// first child; Left closes an open folder, else goes to its parent. Never sideways
// scrolling instead, which leaves the highlight where it was.
//
// Every scroll to a node, the one a click starts a moment after the press included, keeps
// the start of the node's name in view: the tree's own sideways scroll goes to the whole
// row of the widest name in the column and can leave the clicked row's name out of sight.
class TFolderTreeView : public QTreeView {
public:
  using QTreeView::QTreeView;

  void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override {
    QScrollBar *bar = horizontalScrollBar();
    const int sideways = bar->value();
    QTreeView::scrollTo(index, hint);
    bar->setValue(sideways);
    KeepNameInView(index);
  }

protected:
  // Sideways: the row's icon and name, from its indent, within the viewport.
  void KeepNameInView(const QModelIndex &index) {
    if (!index.isValid()) return;
    const QRect row = visualRect(index);
    const int nameWidth =
        iconSize().width() + 8 + fontMetrics().horizontalAdvance(index.data(Qt::DisplayRole).toString());
    QScrollBar *bar = horizontalScrollBar();
    const int viewWidth = viewport()->width();
    if (row.left() < 0 || row.left() + std::min(nameWidth, viewWidth) > viewWidth)
      bar->setValue(bar->value() + row.left() - std::max(0, viewWidth - nameWidth) / 4);
  }

  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || (action != MoveLeft && action != MoveRight))
      return QTreeView::moveCursor(action, modifiers);
    const bool open = isExpanded(current) && model()->rowCount(current) > 0;
    if (action == MoveRight) {
      if (open) return model()->index(0, 0, current);
      if (model()->rowCount(current) > 0) expand(current); // lists it: a folder without folders stays shut
      return current;
    }
    if (open) {
      collapse(current);
      return current;
    }
    return current.parent().isValid() ? current.parent() : current;
  }
};

constexpr int DefaultTree = 207, DefaultList = 165, Handle = 4, DefaultPanelHeight = 224;
// The preview area's own size, its frame around the picture, and the widest it grows to for a
// gallery's row thumbnail (which may be four times its height).
constexpr int PreviewAreaWidth = 210, PreviewAreaHeight = 179, PreviewFrame = 2, PreviewMaxWidth = 400;
} // namespace

TThumbnailPage::TThumbnailPage(QWidget *parent) : QWidget(parent) {
  setObjectName("tsThumbnail");

  // Folder tree and file list share the top panel through the splitter.
  // At the window's default size the tree and the list have their stored widths; a larger
  // window gives both more room, a smaller screen less.
  plTop =
      Named(new TRoomyPanel(QSize(DefaultTree + Handle + DefaultList, DefaultPanelHeight), this), "plTop");
  plTop->setMinimumSize(160, 96);
  Splitter1 = Named(new QSplitter(Qt::Horizontal, plTop), "Splitter1");
  Splitter1->setChildrenCollapsible(false);
  FolderModel = new TFolderTreeModel(this);
  ShellTreeView1 = Named(new TFolderTreeView(Splitter1), "ShellTreeView1");
  ShellTreeView1->setModel(FolderModel);
  ShellTreeView1->setHeaderHidden(true);
  ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Deep names scroll sideways instead of being cut at the tree's right edge.
  ShellTreeView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  ShellTreeView1->header()->setStretchLastSection(false);
  ShellTreeView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ShellTreeView1->setAccessibleName(tr("フォルダツリー"));
  Splitter1->addWidget(CreateFileViews(Splitter1));
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setHandleWidth(Handle);
  Splitter1->setSizes({DefaultTree, DefaultList});
  auto *topLayout = new QHBoxLayout(plTop);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(Splitter1);
  // A folder change is a newly selected node. The current node alone is no change: the
  // tree makes its first row current when it takes the focus without a selection.
  connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection &selected) {
            if (!selected.isEmpty()) emit FolderChanged();
          });
  // A folder opened again shows the folders made or removed since it was listed, once the
  // tree has laid it out; while it is open, its changes on disk show as they happen.
  connect(ShellTreeView1, &QTreeView::expanded, FolderModel, &TFolderTreeModel::Refresh,
          Qt::QueuedConnection);
  connect(ShellTreeView1, &QTreeView::expanded, FolderModel, &TFolderTreeModel::Watch);
  connect(ShellTreeView1, &QTreeView::collapsed, FolderModel, &TFolderTreeModel::Unwatch);
  // Whatever moves the current folder, it stays in view with its name.
  connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { ScrollToFolder(); });

  // Preview area and status line on the left.
  plViewArea = Named(new QFrame(this), "plViewArea");
  plViewArea->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  plViewArea->setFixedSize(PreviewAreaWidth, PreviewAreaHeight);
  sbImageView = Named(new QScrollArea(plViewArea), "sbImageView");
  sbImageView->setFrameShape(QFrame::NoFrame);
  sbImageView->move(PreviewFrame, PreviewFrame);
  sbImageView->resize(150, 150);
  ImageView = Named(new TImageView, "ImageView");
  sbImageView->setWidget(ImageView);
  sbImageView->setWidgetResizable(true);
  auto *left = new QVBoxLayout;
  left->setSpacing(2);
  left->addWidget(plViewArea);
  left->addStretch(1);

  // The status line under both columns, as wide as the window lets it be.
  plStatusBar = Named(new TStatusLine(this), "plStatusBar");
  plStatusBar->setFixedHeight(std::max(16, plStatusBar->fontMetrics().height() + 2));
  plStatusBar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  plCounts = Named(new QLabel(this), "plCounts");
  plCounts->setTextFormat(Qt::PlainText);
  plCounts->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // After a run, beside the emptied progress bar, the two buttons that open what it made.
  btnOpenPage = Named(new QPushButton(tr("ページを開く(&P)"), this), "btnOpenPage");
  btnOpenFolder = Named(new QPushButton(tr("フォルダを開く(&F)"), this), "btnOpenFolder");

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
  btnSort = button("btnSort", tr("並べ替え"), tr("名前順または撮影日順に並べ替え"));
  pmSort = Named(new QMenu(btnSort), "pmSort");
  QAction *byName = pmSort->addAction(tr("名前順"));
  byName->setObjectName("acSortByName");
  QAction *byDate = pmSort->addAction(tr("撮影日順"));
  byDate->setObjectName("acSortByDate");
  btnSort->setMenu(pmSort);
  connect(byName, &QAction::triggered, this, &TThumbnailPage::SortByNameClick);
  connect(byDate, &QAction::triggered, this, &TThumbnailPage::SortByDateClick);
  btnTop = button("btnTop", QStringLiteral("⤒"), tr("先頭へ") + QStringLiteral(" (Alt+Home)"));
  btnUp = button("btnUp", QStringLiteral("Δ"), tr("上へ") + QStringLiteral(" (Alt+↑)"));
  btnDown = button("btnDown", QStringLiteral("∇"), tr("下へ") + QStringLiteral(" (Alt+↓)"));
  btnBottom = button("btnBottom", QStringLiteral("⤓"), tr("末尾へ") + QStringLiteral(" (Alt+End)"));
  // The arrows are symbols: a screen reader says what they do instead.
  btnTop->setAccessibleName(tr("先頭へ移動"));
  btnTop->setAccessibleDescription(tr("選択したファイルを先頭へ移動"));
  btnUp->setAccessibleName(tr("上へ移動"));
  btnUp->setAccessibleDescription(tr("選択したファイルを一つ上へ移動"));
  btnDown->setAccessibleName(tr("下へ移動"));
  btnDown->setAccessibleDescription(tr("選択したファイルを一つ下へ移動"));
  btnBottom->setAccessibleName(tr("末尾へ移動"));
  btnBottom->setAccessibleDescription(tr("選択したファイルを末尾へ移動"));
  auto *listButtons = new QHBoxLayout;
  listButtons->setSpacing(2);
  for (QPushButton *b : {btnSelAll, btnView, btnSort})
    listButtons->addWidget(b, 1);
  // The list's order: to the top, one up, one down, to the bottom.
  auto *moveButtons = new QHBoxLayout;
  moveButtons->setSpacing(2);
  for (QPushButton *b : {btnTop, btnUp, btnDown, btnBottom})
    moveButtons->addWidget(b, 1);

  gbThumbSize = Named(new QGroupBox(tr("サムネイルサイズ"), this), "gbThumbSize");
  seSizeX = Named(new TSpinEdit(32, 200, 150, gbThumbSize), "seSizeX");
  seSizeY = Named(new TSpinEdit(32, 200, 150, gbThumbSize), "seSizeY");
  seSizeX->setAccessibleName(tr("サムネイルの幅"));
  seSizeY->setAccessibleName(tr("サムネイルの高さ"));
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
  seQuality->setAccessibleName(tr("サムネイルの画質"));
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

  // Beside the list: its folder's sub-folders join the album as sub-albums.
  cbSubFolders = Named(new QCheckBox(tr("サブフォルダも含める(&I)"), this), "cbSubFolders");
  cbSubFolders->setToolTip(tr("下のフォルダの写真も、フォルダごとのサブアルバムにする"));
  connect(cbSubFolders, &QCheckBox::toggled, this, &TThumbnailPage::SubFoldersClick);

  cbSet = Named(new QCheckBox(tr("設定を保存"), this), "cbSet");
  cbSet->setChecked(true);

  auto *right = new QVBoxLayout;
  right->setSpacing(4);
  right->addLayout(listButtons);
  right->addLayout(moveButtons);
  right->addWidget(cbSubFolders);
  right->addWidget(gbThumbSize);
  right->addLayout(qualityRow);
  right->addLayout(sharpRow);
  right->addWidget(cbExact);
  right->addWidget(cbSet);
  right->addStretch(1);

  pbList = Named(new QProgressBar(this), "pbList");
  pbList->setRange(0, 100);
  pbList->setAccessibleName(tr("進行状況"));
  pbList->setValue(0);
  pbList->setTextVisible(false);
  // High enough for its words during a run.
  pbList->setFixedHeight(std::max(14, pbList->fontMetrics().height() + 2));
  // The row keeps the buttons' height, shown or not: nothing moves when they come and go.
  auto *progressRow = new QHBoxLayout;
  progressRow->setSpacing(4);
  progressRow->addWidget(pbList, 1, Qt::AlignVCenter);
  int buttonHeight = 0;
  for (QPushButton *b : {btnOpenPage, btnOpenFolder}) {
    b->setAutoDefault(false);
    buttonHeight = std::max(buttonHeight, b->sizeHint().height());
    b->hide();
    progressRow->addWidget(b);
  }
  // The list's counts close the row, where the status line's word on a picture or a run
  // leaves them alone.
  progressRow->addWidget(plCounts);
  progressRow->addStrut(buttonHeight);
  // Progress stays legible while the run disables the page around it.
  KeepColoursWhenDisabled(plStatusBar);
  KeepColoursWhenDisabled(pbList);

  auto *middle = new QHBoxLayout;
  middle->addLayout(left);
  middle->addLayout(right, 1);
  FOptions = right;
  FMiddleSpacing = middle->spacing();

  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(4);
  page->addWidget(plTop, 1, Qt::AlignHCenter);
  page->addLayout(middle);
  page->addWidget(plStatusBar);
  page->addLayout(progressRow);

  for (TFileListBox *view :
       {static_cast<TFileListBox *>(FileListBox1), static_cast<TFileListBox *>(FileThumbBox1)}) {
    connect(view, &TFileListBox::Click, this, &TThumbnailPage::ListClick);
    connect(view, &TFileListBox::MoveUpKey, this, &TThumbnailPage::UpClick);
    connect(view, &TFileListBox::MoveDownKey, this, &TThumbnailPage::DownClick);
    connect(view, &TFileListBox::MoveTopKey, this, &TThumbnailPage::TopClick);
    connect(view, &TFileListBox::MoveBottomKey, this, &TThumbnailPage::BottomClick);
    connect(view, &TFileListBox::UndoKey, this, &TThumbnailPage::UndoClick);
  }
  connect(btnSelAll, &QPushButton::clicked, this, &TThumbnailPage::SelAllClick);
  connect(btnView, &QPushButton::clicked, this, &TThumbnailPage::ViewClick);
  connect(btnUp, &QPushButton::clicked, this, &TThumbnailPage::UpClick);
  connect(btnDown, &QPushButton::clicked, this, &TThumbnailPage::DownClick);
  connect(btnTop, &QPushButton::clicked, this, &TThumbnailPage::TopClick);
  connect(btnBottom, &QPushButton::clicked, this, &TThumbnailPage::BottomClick);
  connect(btnOpenPage, &QPushButton::clicked, this, &TThumbnailPage::OpenPageClick);
  connect(btnOpenFolder, &QPushButton::clicked, this, &TThumbnailPage::OpenFolderClick);
  connect(seSizeX, &TSpinEdit::Exit, this, [this] { emit SizeExit(true); });
  connect(seSizeY, &TSpinEdit::Exit, this, [this] { emit SizeExit(false); });
  for (QCheckBox *cb : {cbQuality, cbSharp})
    connect(cb, &QCheckBox::clicked, this, &TThumbnailPage::ApplyEnablingRules);
}

namespace {
// The toggle's two pictures, drawn in the text's colour: lines of names, a grid of squares.
QIcon ViewIcon(const QWidget &w, bool grid) {
  const qreal ratio = w.devicePixelRatioF();
  QPixmap pixmap(QSize(16, 16) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  const QColor ink = w.palette().color(QPalette::ButtonText);
  if (grid) {
    for (int y : {2, 9})
      for (int x : {2, 9})
        painter.fillRect(QRect(x, y, 5, 5), ink);
  } else {
    for (int y : {3, 7, 11}) {
      painter.fillRect(QRect(2, y, 2, 2), ink);
      painter.fillRect(QRect(6, y, 8, 2), ink);
    }
  }
  return QIcon(pixmap);
}
} // namespace

QWidget *TThumbnailPage::CreateFileViews(QWidget *parent) {
  auto *pane = Named(new QWidget(parent), "plFileList");
  FThumbnails = new TThumbnailCache(qRound(TFileGridBox::PictureSide * devicePixelRatioF()), this);
  nbFileViews = Named(new QStackedWidget(pane), "nbFileViews");
  FileListBox1 = Named(new TFileListBox(nbFileViews), "FileListBox1");
  FileListBox1->setAccessibleName(tr("ファイルの一覧"));
  FileThumbBox1 = Named(new TFileGridBox(FThumbnails, nbFileViews), "FileThumbBox1");
  FileThumbBox1->setAccessibleName(tr("サムネイルの一覧"));
  nbFileViews->addWidget(FileListBox1);
  nbFileViews->addWidget(FileThumbBox1);

  auto toggle = [pane](const char *name, const QIcon &icon, const QString &hint) {
    auto *b = Named(new QToolButton(pane), name);
    b->setIcon(icon);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
  };
  btnListView = toggle("btnListView", ViewIcon(*this, false), tr("名前の一覧で表示"));
  btnThumbView = toggle("btnThumbView", ViewIcon(*this, true), tr("サムネイルで表示"));
  // The pictures are symbols: a screen reader says what they do.
  btnListView->setAccessibleName(tr("一覧表示"));
  btnListView->setAccessibleDescription(tr("ファイルを名前の一覧で表示"));
  btnThumbView->setAccessibleName(tr("サムネイル表示"));
  btnThumbView->setAccessibleDescription(tr("ファイルをサムネイルで表示"));
  auto *views = new QButtonGroup(pane);
  views->addButton(btnListView);
  views->addButton(btnThumbView);
  connect(btnListView, &QToolButton::clicked, this, [this] { SetThumbnailView(false); });
  connect(btnThumbView, &QToolButton::clicked, this, [this] { SetThumbnailView(true); });

  auto *toggles = new QHBoxLayout;
  toggles->setContentsMargins(0, 0, 0, 0);
  toggles->setSpacing(0);
  toggles->addStretch(1);
  toggles->addWidget(btnListView);
  toggles->addWidget(btnThumbView);
  auto *column = new QVBoxLayout(pane);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  column->addLayout(toggles);
  column->addWidget(nbFileViews, 1);
  SetThumbnailView(true);
  return pane;
}

void TThumbnailPage::SetThumbnailView(bool on) {
  QListView *shown = on ? static_cast<QListView *>(FileThumbBox1) : FileListBox1;
  QWidget *before = nbFileViews->currentWidget();
  const bool focused = before && before->hasFocus();
  (on ? btnThumbView : btnListView)->setChecked(true);
  if (before == shown) return;
  nbFileViews->setCurrentWidget(shown);
  if (shown->currentIndex().isValid()) shown->scrollTo(shown->currentIndex());
  if (focused) shown->setFocus(Qt::OtherFocusReason);
}

bool TThumbnailPage::ThumbnailView() const { return nbFileViews->currentWidget() == FileThumbBox1; }

void TThumbnailPage::ShowThumbnailsOf(const QString &folder) { FThumbnails->SetFolder(folder.toStdString()); }

void TThumbnailPage::LoadFrom(const TAlbumSettings &s) {
  Splitter1->setSizes({s.TreeWidth, s.ListWidth});
  SetThumbnailView(s.ThumbnailView);
  seSizeX->setValue(s.ThumbSizeX);
  seSizeY->setValue(s.ThumbSizeY);
  cbSharp->setChecked(s.SharpenOn);
  (s.SharpenStrong ? rbSharp2 : rbSharp1)->setChecked(true);
  cbExact->setChecked(s.ExactThumbnails);
  cbSubFolders->setChecked(s.SubFolders);
  cbQuality->setChecked(s.QualityOn);
  seQuality->setValue(s.QualityValue);
  cbSet->setChecked(s.SaveSettings);
  ApplyEnablingRules();
}

void TThumbnailPage::StoreTo(TAlbumSettings &s) const {
  const QList<int> widths = Splitter1->sizes();
  if (widths.size() == 2) {
    s.TreeWidth = widths[0];
    s.ListWidth = widths[1];
  }
  s.ThumbnailView = ThumbnailView();
  s.ThumbSizeX = seSizeX->ClampedValue();
  s.ThumbSizeY = seSizeY->ClampedValue();
  s.SharpenOn = cbSharp->isChecked();
  s.SharpenStrong = rbSharp2->isChecked();
  s.ExactThumbnails = cbExact->isChecked();
  s.SubFolders = cbSubFolders->isChecked();
  s.QualityOn = cbQuality->isChecked();
  s.QualityValue = seQuality->ClampedValue();
  s.SaveSettings = cbSet->isChecked();
}

void TThumbnailPage::ApplyEnablingRules() {
  seQuality->setEnabled(cbQuality->isChecked());
  rbSharp1->setEnabled(cbSharp->isChecked());
  rbSharp2->setEnabled(cbSharp->isChecked());
}

TThumbnailOptions TThumbnailPage::ThumbnailOptions() const {
  TThumbnailOptions options;
  options.BoxWidth = seSizeX->ClampedValue();
  options.BoxHeight = seSizeY->ClampedValue();
  // With neither strength ticked the thumbnail stays unsharpened.
  options.SharpenOn = cbSharp->isChecked() && (rbSharp1->isChecked() || rbSharp2->isChecked());
  options.SharpenStrong = rbSharp2->isChecked();
  options.Exact = cbExact->isChecked();
  return options;
}

int TThumbnailPage::ThumbSize(bool width) const { return (width ? seSizeX : seSizeY)->Value(); }
void TThumbnailPage::SetThumbSize(bool width, int value) { (width ? seSizeX : seSizeY)->setValue(value); }
void TThumbnailPage::FocusThumbSize(bool width) { (width ? seSizeX : seSizeY)->setFocus(); }

void TThumbnailPage::SetFileList(TFileListModel *model, QItemSelectionModel *selection) {
  for (QListView *view : {static_cast<QListView *>(FileListBox1), static_cast<QListView *>(FileThumbBox1)}) {
    view->setModel(model);
    QItemSelectionModel *own = view->selectionModel();
    view->setSelectionModel(selection);
    if (own != selection) delete own;
  }
}

void TThumbnailPage::ScrollToFolder() {
  const QModelIndex current = ShellTreeView1->currentIndex();
  if (current.isValid()) ShellTreeView1->scrollTo(current);
}
void TThumbnailPage::CentreFolder() {
  if (!ShellTreeView1->currentIndex().isValid()) return;
  ShellTreeView1->scrollTo(ShellTreeView1->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void TThumbnailPage::SetPanelRoom(QSize extra) {
  static_cast<TRoomyPanel *>(plTop)->SetHint(
      QSize(std::max(plTop->minimumWidth(), DefaultTree + Handle + DefaultList + extra.width()),
            std::max(plTop->minimumHeight(), DefaultPanelHeight + extra.height())));
}

void TThumbnailPage::ExpandFolder() { ShellTreeView1->expand(ShellTreeView1->currentIndex()); }

void TThumbnailPage::FocusTree() { ShellTreeView1->setFocus(); }

void TThumbnailPage::FitPreviewBox() {
  FitPreviewArea(QSize(seSizeX->ClampedValue(), seSizeY->ClampedValue()));
}

void TThumbnailPage::FitPreviewArea(QSize size) {
  sbImageView->resize(size);
  plViewArea->setFixedSize(std::max(PreviewAreaWidth, size.width() + 2 * PreviewFrame),
                           std::max(PreviewAreaHeight, size.height() + 2 * PreviewFrame));
}

void TThumbnailPage::ShowPreview(const QImage &image) {
  FPreview = image;
  FitShownPreview(true);
  ImageView->repaint();
}

int TThumbnailPage::PreviewRoom() const {
  const QMargins m = layout()->contentsMargins();
  const int room =
      width() - m.left() - m.right() - FMiddleSpacing - FOptions->minimumSize().width() - 2 * PreviewFrame;
  return std::clamp(room, PreviewAreaWidth - 2 * PreviewFrame, PreviewMaxWidth);
}

void TThumbnailPage::FitShownPreview(bool fresh) {
  if (FPreview.isNull()) return;
  const int room = PreviewRoom();
  const QSize size = FPreview.width() > room
                         ? FPreview.size().scaled(room, FPreview.height(), Qt::KeepAspectRatio)
                         : FPreview.size();
  FitPreviewArea(size);
  if (!fresh && ImageView->pixmap().size() == size) return;
  ImageView->setPixmap(QPixmap::fromImage(
      size == FPreview.size() ? FPreview
                              : FPreview.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void TThumbnailPage::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // A narrower window leaves the preview less room beside the options.
  FitShownPreview(false);
}

void TThumbnailPage::ClearPreview() {
  FPreview = QImage();
  SetStatusText(QString());
  ImageView->clear();
}

void TThumbnailPage::SetStatusText(const QString &text, bool paintNow) {
  // Any new text replaces a run's closing line, and its buttons go with it.
  ShowOpenButtons(false, false);
  if (plStatusBar->FullText() == text) return; // no repaint for the same text
  plStatusBar->SetFullText(text);
  if (paintNow) plStatusBar->repaint();
}

QString TThumbnailPage::StatusText() const { return plStatusBar->FullText(); }

void TThumbnailPage::SetCounts(int items, int selected, int videos) {
  QString text;
  if (selected == 0)
    text = tr("%1 項目").arg(items);
  else if (videos == 0)
    text = tr("%1 項目、%2 個選択").arg(items).arg(selected);
  else
    text = tr("%1 項目、%2 個選択（動画 %3）").arg(items).arg(selected).arg(videos);
  plCounts->setText(text);
}

void TThumbnailPage::SetTreeCounts(int photos, int folders) {
  plCounts->setText(tr("写真 %1 枚、フォルダ %2 個").arg(photos).arg(folders));
}

bool TThumbnailPage::SubFoldersOn() const { return cbSubFolders->isChecked(); }

void TThumbnailPage::ShowRunFinished(const QString &text, const QString &page, const QString &folder) {
  SetStatusText(text);
  btnOpenPage->setToolTip(page);
  btnOpenFolder->setToolTip(folder);
  ShowOpenButtons(!page.isEmpty(), true);
}

void TThumbnailPage::ShowOpenButtons(bool page, bool folder) {
  btnOpenPage->setVisible(page);
  btnOpenFolder->setVisible(folder);
}

void TThumbnailPage::SetProgressRange(int min, int max) { pbList->setRange(min, max); }

void TThumbnailPage::SetProgressPosition(int position) {
  if (position < pbList->minimum()) {
    pbList->setRange(0, pbList->maximum());
    SetProgressText(QString());
  }
  pbList->setValue(position);
}

void TThumbnailPage::SetProgressText(const QString &text) {
  pbList->setFormat(text);
  pbList->setTextVisible(!text.isEmpty());
  // A screen reader hears the words, not only the percentage.
  pbList->setAccessibleDescription(text);
}

QSize TThumbnailPage::sizeHint() const {
  const QMargins m = layout()->contentsMargins();
  return QSize(std::max(minimumSizeHint().width(), plTop->sizeHint().width() + m.left() + m.right()),
               QWidget::sizeHint().height());
}

bool TThumbnailPage::SelectFolder(const QString &path) {
  const QModelIndex index = FolderModel->IndexOf(path);
  if (!index.isValid()) return false;
  ShellTreeView1->setCurrentIndex(index);
  CentreFolder();
  return true;
}

QString TThumbnailPage::SelectedFolder() const {
  const QModelIndexList selected = ShellTreeView1->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? QString() : FolderModel->FilePath(selected.front());
}

} // namespace lorvane
