#pragma once

#include "platform/Downloader.h"

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace veltrona {

// Downloads with QNetworkAccessManager on the thread that owns it (the window thread): the reply
// arrives through the event loop, so nothing waits. A download that has not finished within the
// time-out is aborted and reported as failed, however slowly the server trickles.
class QtDownloader : public Downloader {
public:
    explicit QtDownloader(int timeoutMs = 15000);
    ~QtDownloader() override;
    QtDownloader(const QtDownloader&) = delete;
    QtDownloader& operator=(const QtDownloader&) = delete;

    void start(const std::string& address, const std::filesystem::path& target, Done done) override;
    void cancel() override;

private:
    void finish(QNetworkReply* reply);

    int timeoutMs_;
    std::unique_ptr<QNetworkAccessManager> manager_;
    QNetworkReply* reply_ = nullptr;
    QTimer* timer_ = nullptr; // owned by manager_
    std::filesystem::path target_;
    Done done_;
};

} // namespace veltrona
