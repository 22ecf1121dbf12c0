#include "ThumbnailPage.h"

#include "ImageView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileSystemModel>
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
#include "SpinEdit.h"

namespace lorvane {

namespace {
template <class T> T *Named(T *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}
} // namespace

TThumbnailPage::TThumbnailPage(QWidget *parent) : QWidget(parent) {
  setObjectName("tsThumbnail");

  // Folder tree and file list share the top panel through the splitter.
  plTop = Named(new QWidget(this), "plTop");
  plTop->setFixedHeight(224);
  Splitter1 = Named(new QSplitter(Qt::Horizontal, plTop), "Splitter1");
  Splitter1->setChildrenCollapsible(false);
  FolderModel = new QFileSystemModel(this);
  FolderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  FolderModel->setReadOnly(true);
  FolderModel->setRootPath(QStringLiteral("/"));
  ShellTreeView1 = Named(new QTreeView(Splitter1), "ShellTreeView1");
  ShellTreeView1->setModel(FolderModel);
  ShellTreeView1->setRootIndex(FolderModel->index(QStringLiteral("/")).parent());
  for (int c = 1; c < FolderModel->columnCount(); ++c)
    ShellTreeView1->hideColumn(c);
  ShellTreeView1->setHeaderHidden(true);
  ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  FileListBox1 = Named(new TFileListBox(Splitter1), "FileListBox1");
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  Splitter1->setSizes({207, 165});
  auto *topLayout = new QHBoxLayout(plTop);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(Splitter1);
  connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { emit FolderChanged(); });
  // The model lists folders in the background: bring a selected folder into view once
  // the rows above it exist.
  // The view lays out new rows later: scroll once it has.
  connect(FolderModel, &QFileSystemModel::directoryLoaded, this, [this] {
    if (!FScrollPending) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (FScrollPending)
            ShellTreeView1->scrollTo(ShellTreeView1->currentIndex(), QAbstractItemView::PositionAtCenter);
        },
        Qt::QueuedConnection);
  });
  connect(ShellTreeView1, &QTreeView::pressed, this, [this] { FScrollPending = false; });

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

  cbQuality = Named(new QCheckBox(tr("画質を変更"), this), "cbQuality");
  seQuality = Named(new TSpinEdit(1, 100, 85, this), "seQuality");
  seQuality->setMaximumWidth(56);
  auto *qualityRow = new QHBoxLayout;
  qualityRow->addWidget(cbQuality);
  qualityRow->addWidget(seQuality);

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

  cbSet = Named(new QCheckBox(tr("設定を保存"), this), "cbSet");
  cbSet->setChecked(true);

  auto *right = new QVBoxLayout;
  right->setSpacing(4);
  right->addLayout(listButtons);
  right->addWidget(gbThumbSize);
  right->addLayout(qualityRow);
  right->addLayout(sharpRow);
  right->addWidget(cbSet);
  right->addStretch(1);

  pbList = Named(new QProgressBar(this), "pbList");
  pbList->setRange(0, 100);
  pbList->setValue(0);
  pbList->setTextVisible(false);
  pbList->setFixedHeight(14);

  auto *middle = new QHBoxLayout;
  middle->addLayout(left);
  middle->addLayout(right, 1);

  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(4);
  page->addWidget(plTop);
  page->addLayout(middle, 1);
  page->addWidget(pbList);
}

QSize TThumbnailPage::sizeHint() const {
  return QSize(minimumSizeHint().width(), QWidget::sizeHint().height());
}

bool TThumbnailPage::SelectFolder(const QString &path) {
  if (path.isEmpty()) return false;
  QFileInfo info(path);
  if (!info.isDir()) return false;
  QModelIndex index = FolderModel->index(info.absoluteFilePath());
  if (!index.isValid()) return false;
  ShellTreeView1->setCurrentIndex(index);
  ShellTreeView1->scrollTo(index);
  FScrollPending = true;
  return true;
}

QString TThumbnailPage::SelectedFolder() const {
  QModelIndex index = ShellTreeView1->currentIndex();
  if (!index.isValid()) return QString();
  return FolderModel->filePath(index);
}

} // namespace lorvane
