/*
 * Tests the proposal against the source's offers first, so a proposed move falls through to copy,
 * link or ignore.
 */
#include "DropAction.h"

namespace lorvane {

Qt::DropAction DropActionFor(Qt::DropActions possible, Qt::DropAction proposed) {
  if ((proposed == Qt::CopyAction || proposed == Qt::LinkAction) && possible.testFlag(proposed))
    return proposed;
  if (possible.testFlag(Qt::CopyAction)) return Qt::CopyAction;
  if (possible.testFlag(Qt::LinkAction)) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

} // namespace lorvane
