#include "SpinEdit.h"

#include <QFocusEvent>

#include <algorithm>
#include <climits>

namespace lorvane {

namespace {
// Wide enough for any typed value, so the box itself never rejects or corrects one.
constexpr int kWideMin = -999999999;
constexpr int kWideMax = 999999999;
} // namespace

TSpinEdit::TSpinEdit(int minimum, int maximum, int value, QWidget *parent)
    : QSpinBox(parent), FMin(minimum), FMax(maximum), FFallback(minimum) {
  setRange(kWideMin, kWideMax);
  setValue(value);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int TSpinEdit::Value() const {
  bool ok = false;
  int v = text().trimmed().toInt(&ok);
  return ok ? v : FFallback;
}

QValidator::State TSpinEdit::validate(QString &, int &) const { return QValidator::Acceptable; }

int TSpinEdit::valueFromText(const QString &text) const {
  bool ok = false;
  int v = text.trimmed().toInt(&ok);
  return ok ? v : FFallback;
}

void TSpinEdit::stepBy(int steps) {
  int v = std::clamp(value(), FMin, FMax);
  setValue(std::clamp(v + steps, FMin, FMax));
  selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
  StepEnabled e = StepNone;
  if (value() < FMax) e |= StepUpEnabled;
  if (value() > FMin) e |= StepDownEnabled;
  return e;
}

void TSpinEdit::focusOutEvent(QFocusEvent *event) {
  // Another application or the field's own menu taking the focus is no exit from the field.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
    QSpinBox::focusOutEvent(event);
    return;
  }
  int v = Value(); // read once, before the box reformats its text
  QSpinBox::focusOutEvent(event);
  setValue(v);
  if (FClampOnExit) setValue(std::clamp(v, FMin, FMax));
  emit Exit();
}

} // namespace lorvane
