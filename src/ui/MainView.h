#pragma once
// What a generation run needs of the main window, and nothing of its widgets: the status
// line, the progress bar, the controls' enabling, the preview, and a window that owns the
// run's questions and progress box.
#include <QString>

#include "Thumbnail.h"

class QWidget;

namespace lorvane {

class TMainView {
public:
  virtual ~TMainView() = default;
  virtual void ShowThumbnailPage() = 0;
  // The three pages and the four buttons, in this order.
  virtual void SetControlsEnabled(bool on) = 0;
  // Shown at once: the text has to show while the next thumbnail is being made.
  virtual void SetStatusText(const QString &text) = 0;
  // Shown when the window next paints: a run that makes many thumbnails a second paints
  // the line once a frame, not twice an item.
  virtual void SetStatusTextLater(const QString &text) { SetStatusText(text); }
  virtual void SetProgressRange(int min, int max) = 0;
  // A position below the range's start empties the bar and takes its text away.
  virtual void SetProgressPosition(int position) = 0;
  // The words on the bar: which item of how many, and the time left.
  virtual void SetProgressText(const QString &text) = 0;
  // The preview of a made thumbnail; its size in the status line too when withStatus (a run
  // keeps the file being made there instead, so the line does not flicker between the two).
  virtual bool ShowThumbnail(const TThumbnailResult &result, bool withStatus) = 0;
  // The window that questions and progress boxes belong to.
  virtual QWidget *DialogOwner() = 0;
  // Gives the window the focus back, after a box that had it is gone.
  virtual void Activate() = 0;
};

} // namespace lorvane
