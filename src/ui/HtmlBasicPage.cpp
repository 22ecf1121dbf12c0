#include "HtmlBasicPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "PageStyleBox.h"
#include "SpinEdit.h"

namespace lorvane {

namespace {
// Returns the widget in its own type, so one expression can create it, name it and assign it to a
// typed member.
template <class T> T *Named(T *w, const char *name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A free function has no tr() of its own; going through THtmlBasicPage keeps the tooltip in that
// class's translation context.
QPushButton *OptionButton(QWidget *parent, const char *name) {
  auto *b = Named(new QPushButton(QStringLiteral("..."), parent), name);
  b->setToolTip(THtmlBasicPage::tr("オプション"));
  b->setFixedWidth(28);
  return b;
}

// A group holding one text field and its "..." button.
QGroupBox *TextGroup(QWidget *parent, const char *groupName, const QString &caption, QLineEdit *&edit,
                     const char *editName, const QString &hint, QPushButton *&button,
                     const char *buttonName) {
  // The field and the button go out through references to the caller's pointers, so one call sets
  // two members and returns the group for a third. Both become children of the group and are
  // deleted with it.
  auto *group = Named(new QGroupBox(caption, parent), groupName);
  edit = Named(new QLineEdit(group), editName);
  edit->setToolTip(hint);
  button = OptionButton(group, buttonName);
  auto *row = new QHBoxLayout(group);
  row->setContentsMargins(6, 2, 6, 4);
  row->addWidget(edit, 1);
  row->addWidget(button);
  return group;
}
} // namespace

THtmlBasicPage::THtmlBasicPage(QWidget *parent) : QWidget(parent) {
  setObjectName("tsHTML1");

  gbHTMLFile = Named(new QGroupBox(tr("HTMLファイル"), this), "gbHTMLFile");
  cbHTML = Named(new QCheckBox(tr("HTMLファイルを作成"), gbHTMLFile), "cbHTML");
  rbHTML = Named(new QRadioButton(tr("ホームページ用"), gbHTMLFile), "rbHTML");
  rbCDR = Named(new QRadioButton(tr("CD-ROM 用"), gbHTMLFile), "rbCDR");
  rbLocal = Named(new QRadioButton(tr("ローカル用"), gbHTMLFile), "rbLocal");
  auto *kindGroup = new QButtonGroup(this);
  kindGroup->addButton(rbHTML);
  kindGroup->addButton(rbCDR);
  kindGroup->addButton(rbLocal);
  rbHTML->setChecked(true);
  cbTable = Named(new QCheckBox(tr("画像を表（テーブル）で囲む"), gbHTMLFile), "cbTable");
  lblBorder = Named(new QLabel(tr("枠線幅："), gbHTMLFile), "lblBorder");
  seBorder = Named(new TSpinEdit(1, 5, 1, gbHTMLFile), "seBorder");
  cbImageBorder = Named(new QCheckBox(tr("画像にリンクの枠を付ける"), gbHTMLFile), "cbImageBorder");
  lblImageBorder = Named(new QLabel(tr("枠線幅："), gbHTMLFile), "lblImageBorder");
  seImageBorder = Named(new TSpinEdit(1, 5, 1, gbHTMLFile), "seImageBorder");
  btnHTML = OptionButton(gbHTMLFile, "btnHTML");
  auto *html = new QGridLayout(gbHTMLFile);
  html->setContentsMargins(6, 2, 6, 4);
  html->setVerticalSpacing(2);
  html->addWidget(cbHTML, 0, 0, 1, 2);
  html->addWidget(btnHTML, 0, 3, Qt::AlignRight);
  auto *kinds = new QHBoxLayout;
  kinds->addWidget(rbHTML);
  kinds->addWidget(rbCDR);
  kinds->addWidget(rbLocal);
  html->addLayout(kinds, 1, 0, 1, 4);
  html->addWidget(cbTable, 2, 0);
  html->addWidget(lblBorder, 2, 1, Qt::AlignRight);
  html->addWidget(seBorder, 2, 2);
  html->addWidget(cbImageBorder, 3, 0);
  html->addWidget(lblImageBorder, 3, 1, Qt::AlignRight);
  html->addWidget(seImageBorder, 3, 2);

  // The choice a user looks for first, in sight rather than behind the options button.
  gbStyle = new TPageStyleBox(this);

  gbTitle = TextGroup(this, "gbTitle", tr("タイトル"), etTitle, "etTitle", tr("ページ最上部に表示"), btnTitle,
                      "btnTitle");
  gbComment = TextGroup(this, "gbComment", tr("コメント"), etComment, "etComment",
                        tr("タイトルの下に一行付加"), btnComment, "btnComment");

  gbLayout = Named(new QGroupBox(tr("サムネイル画像の配置"), this), "gbLayout");
  gbLayout->setToolTip(tr("列数を基準に算出"));
  seColumn = Named(new TSpinEdit(1, 10, 1, gbLayout), "seColumn");
  seRow = Named(new TSpinEdit(1, 99, 1, gbLayout), "seRow");
  // Text that is no number stands for these two, so a run always has a usable layout.
  seColumn->SetFallback(4);
  seRow->SetFallback(5);
  auto *layoutRow = new QHBoxLayout(gbLayout);
  layoutRow->setContentsMargins(6, 2, 6, 4);
  layoutRow->addWidget(new QLabel(tr("列数："), gbLayout));
  layoutRow->addWidget(seColumn);
  layoutRow->addSpacing(12);
  layoutRow->addWidget(new QLabel(tr("行数："), gbLayout));
  layoutRow->addWidget(seRow);
  layoutRow->addStretch(1);

  gbInfo = Named(new QGroupBox(tr("画像情報"), this), "gbInfo");
  gbInfo->setToolTip(tr("サムネイル画像の下に付加"));
  cbName = Named(new QCheckBox(tr("ファイル名"), gbInfo), "cbName");
  cbPictureSize = Named(new QCheckBox(tr("画像サイズ"), gbInfo), "cbPictureSize");
  cbPictureSize->setToolTip(tr("Width×Height を表示"));
  cbFileSize = Named(new QCheckBox(tr("ファイルサイズ"), gbInfo), "cbFileSize");
  cbFileSize->setToolTip(tr("KB を表示"));
  btnInfo = OptionButton(gbInfo, "btnInfo");
  auto *infoRow = new QHBoxLayout(gbInfo);
  infoRow->setContentsMargins(6, 2, 6, 4);
  infoRow->addWidget(cbName);
  infoRow->addWidget(cbPictureSize);
  infoRow->addWidget(cbFileSize);
  infoRow->addStretch(1);
  infoRow->addWidget(btnInfo);

  gbMaintainer = TextGroup(this, "gbMaintainer", tr("作成者情報"), etMaintainerName, "etMaintainerName",
                           tr("ページ最下部に表示"), btnMaintainer, "btnMaintainer");

  // The "..." buttons and the number fields each say what they stand for.
  btnHTML->setAccessibleName(tr("HTMLファイルのオプション"));
  btnTitle->setAccessibleName(tr("タイトルのオプション"));
  btnComment->setAccessibleName(tr("コメントのオプション"));
  btnInfo->setAccessibleName(tr("画像情報のオプション"));
  btnMaintainer->setAccessibleName(tr("作成者情報のオプション"));
  seBorder->setAccessibleName(tr("表の枠線幅"));
  seImageBorder->setAccessibleName(tr("画像のリンク枠の幅"));
  seColumn->setAccessibleName(tr("列数"));
  seRow->setAccessibleName(tr("行数"));

  auto *page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(4);
  for (QWidget *w :
       {static_cast<QWidget *>(gbHTMLFile), static_cast<QWidget *>(gbStyle), static_cast<QWidget *>(gbTitle),
        static_cast<QWidget *>(gbComment), static_cast<QWidget *>(gbLayout), static_cast<QWidget *>(gbInfo),
        static_cast<QWidget *>(gbMaintainer)})
    page->addWidget(w);
  page->addStretch(1);

  for (QCheckBox *cb : {cbHTML, cbTable, cbImageBorder})
    connect(cb, &QCheckBox::clicked, this, &THtmlBasicPage::ApplyEnablingRules);
  connect(btnHTML, &QPushButton::clicked, this, &THtmlBasicPage::HTMLOptionsClick);
  const std::pair<QPushButton *, TStyledLine> styles[] = {
      {btnTitle, slTitle}, {btnComment, slComment}, {btnInfo, slInfo}, {btnMaintainer, slMaintainer}};
  for (auto [button, line] : styles)
    connect(button, &QPushButton::clicked, this, [this, line = line] { emit TextStyleClick(line); });
}

namespace {
// Settings hold UTF-8 in std::string; fromStdString decodes it and toStdString in StoreTo encodes
// it again.
QString Q(const std::string &s) { return QString::fromStdString(s); }
} // namespace

void THtmlBasicPage::LoadFrom(const TAlbumSettings &s) {
  cbHTML->setChecked(s.MakeHTML);
  (s.PageKind == pkLocal ? rbLocal : s.PageKind == pkCDROM ? rbCDR : rbHTML)->setChecked(true);
  cbTable->setChecked(s.TableOn);
  seBorder->setValue(s.TableBorder);
  cbImageBorder->setChecked(s.ImageBorderOn);
  seImageBorder->setValue(s.ImageBorder);
  etTitle->setText(Q(s.Title));
  etComment->setText(Q(s.Comment));
  seColumn->setValue(s.Columns);
  seRow->setValue(s.Rows);
  cbName->setChecked(s.ShowName);
  cbFileSize->setChecked(s.ShowFileSize);
  cbPictureSize->setChecked(s.ShowPictureSize);
  etMaintainerName->setText(Q(s.MaintainerName));
  gbStyle->LoadFrom(s);
  ApplyEnablingRules();
}

void THtmlBasicPage::LoadStyleFrom(const TAlbumSettings &s) { gbStyle->LoadFrom(s); }

void THtmlBasicPage::StoreTo(TAlbumSettings &s) const {
  s.MakeHTML = cbHTML->isChecked();
  s.PageKind = rbLocal->isChecked() ? pkLocal : rbCDR->isChecked() ? pkCDROM : pkWeb;
  s.TableOn = cbTable->isChecked();
  s.TableBorder = seBorder->ClampedValue();
  s.ImageBorderOn = cbImageBorder->isChecked();
  s.ImageBorder = seImageBorder->ClampedValue();
  s.Title = etTitle->text().toStdString();
  s.Comment = etComment->text().toStdString();
  s.Columns = seColumn->ClampedValue();
  s.Rows = seRow->ClampedValue();
  s.ShowName = cbName->isChecked();
  s.ShowFileSize = cbFileSize->isChecked();
  s.ShowPictureSize = cbPictureSize->isChecked();
  s.MaintainerName = etMaintainerName->text().toStdString();
  gbStyle->StoreTo(s);
}

void THtmlBasicPage::ApplyEnablingRules() {
  for (QWidget *w : {static_cast<QWidget *>(rbHTML), static_cast<QWidget *>(rbCDR),
                     static_cast<QWidget *>(rbLocal), static_cast<QWidget *>(btnHTML)})
    w->setEnabled(cbHTML->isChecked());
  gbStyle->setEnabled(cbHTML->isChecked()); // a run without a page makes thumbnails alone
  seBorder->setEnabled(cbTable->isChecked());
  seImageBorder->setEnabled(cbImageBorder->isChecked());
}

// Replaces the text in the field, typed text included, and touches no settings; the new title
// reaches them with the next StoreTo.
void THtmlBasicPage::SetTitle(const QString &title) { etTitle->setText(title); }

} // namespace lorvane
