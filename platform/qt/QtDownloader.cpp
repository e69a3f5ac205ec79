/*
 * Runs one download at a time on QNetworkAccessManager. start cancels any earlier download, and
 * finish handles only the current reply. A single-shot timer aborts a download that runs too long,
 * and the body replaces the target through replaceFile.
 */
#include "platform/qt/QtDownloader.h"

#include "platform/TextFile.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <ostream>

namespace veltrona {

QtDownloader::QtDownloader(int timeoutMs)
    : timeoutMs_(timeoutMs), manager_(std::make_unique<QNetworkAccessManager>()),
      timer_(new QTimer(manager_.get())) {
    timer_->setSingleShot(true);
    // Using manager_ as the context ends the connection when the manager is destroyed; the timer
    // is its child.
    QObject::connect(timer_, &QTimer::timeout, manager_.get(), [this] {
        if (reply_)
            reply_->abort(); // finished() follows with OperationCanceledError
    });
}

QtDownloader::~QtDownloader() {
    cancel();
}

// Calling cancel first ensures an earlier download's callback never fires. AlwaysNetwork skips any
// cached copy.
void QtDownloader::start(const std::string& address, const std::filesystem::path& target,
                         Done done) {
    cancel();
    target_ = target;
    done_ = std::move(done);
    QNetworkRequest request(QUrl(QString::fromStdString(address)));
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    QObject::connect(reply, &QNetworkReply::finished, manager_.get(),
                     [this, reply] { finish(reply); });
    timer_->start(timeoutMs_);
}

void QtDownloader::cancel() {
    timer_->stop();
    done_ = nullptr;
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        // Disconnecting before abort keeps the abort's finished() from reaching finish.
        reply->disconnect(manager_.get());
        reply->abort();
        reply->deleteLater();
    }
}

// A stale reply is ignored. done is moved out before it is called, so the callback may start
// another download, and a failure to write the file counts as a failed download.
void QtDownloader::finish(QNetworkReply* reply) {
    if (reply != reply_)
        return;
    timer_->stop();
    reply_ = nullptr;
    reply->deleteLater();
    Done done = std::move(done_);
    done_ = nullptr;
    bool ok = reply->error() == QNetworkReply::NoError;
    if (ok) {
        const QByteArray body = reply->readAll();
        try {
            textfile::replaceFile(
                target_,
                [&body](std::ostream& out) {
                    out.write(body.constData(), static_cast<std::streamsize>(body.size()));
                },
                std::nullopt, textfile::FileSync::None);
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (done)
        done(ok);
}

} // namespace veltrona
