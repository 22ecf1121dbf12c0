#pragma once
// The status line: one line of text as wide as the room it is given, cut in the middle
// when longer, so that both the start (what happens) and the end (the file's name) show.
#include <QLabel>

namespace lorvane {

class TStatusLine : public QLabel {
  Q_OBJECT
public:
  explicit TStatusLine(QWidget *parent = nullptr);
  // The whole text; the line shows as much of it as fits, and all of it in its tool tip and
  // its accessible name.
  void SetFullText(const QString &text);
  const QString &FullText() const { return FFullText; }

protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void Elide();
  QString FFullText;
};

} // namespace lorvane
