#pragma once
// Handing the page or the help document to the default program, and noticing when that
// fails: no opener to start, or an opener that ends with an error.
#include <QString>
#include <functional>

namespace lorvane {

// Starts `program` with the path as its one argument (no shell) and, on this thread, later
// calls `done` once: false when it could not be started or ended with a non-zero status or
// by a signal, true when it ended with status 0. An opener that runs on is not waited for
// beyond a minute (a browser it became), and counts as started.
void StartOpener(const QString &path, const QString &program, std::function<void(bool ok)> done);

// The message a failed start shows: it names the document.
QString OpenFailedText(const QString &path);

} // namespace lorvane
