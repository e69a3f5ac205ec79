#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace veltrona::gui {

// One running program per user, since there is one upload station. The first start holds a lock
// file and listens on a local socket; a later start finds the lock held, asks the first one
// through the socket to come to the front, and ends. A lock left by a crashed program is stale
// (its process is gone) and taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the lock and the socket; the default is per user.
    explicit SingleInstance(QString key = defaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the only instance (it now listens); false when another one runs and
    // has been asked to come to the front.
    bool claim();

    QString lockFilePath() const;
    static QString defaultKey();

signals:
    // Another start of the program asked this one to show itself.
    void activationRequested();

private:
    bool notifyRunning();

    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

} // namespace veltrona::gui
