#pragma once
// A spin field that lets any text be typed. The arrows stay within the range; a typed
// number outside it is kept until the field is left, so the owner can check it then; a
// text that is not a whole number reads as the fallback (the minimum unless set).
#include <algorithm>

#include <QSpinBox>

namespace lorvane {

class TSpinEdit : public QSpinBox {
  Q_OBJECT
public:
  TSpinEdit(int minimum, int maximum, int value, QWidget *parent = nullptr);

  int Minimum() const { return FMin; }
  int Maximum() const { return FMax; }
  void SetFallback(int value) { FFallback = value; }
  // Leaving the field moves a typed value outside the range to the nearer bound.
  void SetClampOnExit(bool on) { FClampOnExit = on; }

  // The value the text reads as now: the number typed, or the fallback.
  int Value() const;
  // Value() moved into the field's range.
  int ClampedValue() const { return std::clamp(Value(), FMin, FMax); }

signals:
  // The field lost the focus (after the typed text was taken).
  void Exit();

protected:
  QValidator::State validate(QString &input, int &pos) const override;
  int valueFromText(const QString &text) const override;
  void stepBy(int steps) override;
  StepEnabled stepEnabled() const override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  int FMin;
  int FMax;
  int FFallback;
  bool FClampOnExit = true;
};

} // namespace lorvane
