/*
 * Builds and runs the About dialog. The constructor creates the widgets, lays them out and wires
 * each link label to a local document, a web address or the driver help message, then fills in the
 * texts. Each showing that is not spontaneous runs FormActivate again, which reloads the texts and
 * writes an action-log entry. Button2Click starts the system check: it writes the head lines, sets
 * checkRunning_ and hands the update download to the shared Downloader. updateDownloaded receives
 * the reply through a QPointer guard and writes the outcome and tail lines. checkRunning_ ties the
 * button, the reply and the destructor together, because the destructor cancels a download that is
 * still running.
 */
#include "app/gui/uAbout.h"

#include "app/ActionLog.h"
#include "app/gui/Captions.h"
#include "app/gui/LinkLabel.h"
#include "platform/Downloader.h"
#include "platform/Prompts.h"
#include "platform/Shell.h"
#include "platform/TextFile.h"
#include "platform/widgets/WinText.h"
#include "processing/ReportTexts.h"
#include "processing/Workspace.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace veltrona::gui {

using widgets::toQt;

namespace {

// Sets the object name and returns the same pointer, so each widget is made, named and stored in
// one expression.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// Widgets are built with this dialog or the group box as parent, so Qt deletes them with it.
// loadTexts runs after the captions are applied, so its texts are the ones shown for the widgets
// it sets.
TfrmAbout::TfrmAbout(Workspace& ws, Downloader& downloader, QWidget* parent)
    : QDialog(parent), ws_(ws), downloader_(downloader) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    // The dialog is not deleted when it closes; whoever made it decides its lifetime.
    setAttribute(Qt::WA_DeleteOnClose, false);

    Image1 = named(new LinkLabel(this), "Image1");
    Image1->setLinkStyle(false);
    Image1->setMinimumSize(160, 48);
    Label1 = named(new QLabel(this), "Label1");
    lblVer = named(new QLabel(this), "lblVer");
    Label11 = named(new QLabel(this), "Label11");

    Label4 = named(new QLabel(this), "Label4");
    QFont heading = Label4->font();
    heading.setBold(true);
    Label4->setFont(heading);
    Label8 = named(new QLabel(this), "Label8");
    Label9 = named(new LinkLabel(this), "Label9");
    Label16 = named(new QLabel(this), "Label16");
    Label17 = named(new LinkLabel(this), "Label17");
    Label14 = named(new QLabel(this), "Label14");
    Label15 = named(new LinkLabel(this), "Label15");
    Label13 = named(new QLabel(this), "Label13");
    Label3 = named(new LinkLabel(this), "Label3");
    Label2 = named(new LinkLabel(this), "Label2");
    Label2->setWordWrap(true);

    GroupBox1 = named(new QGroupBox(this), "GroupBox1");
    Button2 = named(new QPushButton(GroupBox1), "Button2");
    Label5 = named(new LinkLabel(GroupBox1), "Label5");
    // Hidden until an update check has a download to offer; updateDownloaded shows or hides it
    // after each check.
    Label5->setVisible(false);
    Memo1 = named(new QPlainTextEdit(GroupBox1), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMinimumHeight(150);

    auto* version = new QGridLayout;
    version->addWidget(Label1, 0, 0);
    version->addWidget(lblVer, 0, 1);
    // The build-date line spans both columns under the version label and its value.
    version->addWidget(Label11, 1, 0, 1, 2);
    version->setColumnStretch(1, 1);
    // The empty third row takes the spare height, so the two text rows stay at the top beside the
    // logo.
    version->setRowStretch(2, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addSpacing(12);
    top->addLayout(version, 1);

    auto* help = new QGridLayout;
    help->addWidget(Label4, 0, 0, 1, 2);
    help->addWidget(Label8, 1, 0);
    help->addWidget(Label9, 1, 1);
    help->addWidget(Label16, 2, 0);
    help->addWidget(Label17, 2, 1);
    help->addWidget(Label14, 3, 0);
    help->addWidget(Label15, 3, 1);
    help->addWidget(Label13, 4, 0);
    help->addWidget(Label3, 4, 1);
    help->setColumnStretch(1, 1);
    help->setHorizontalSpacing(16);

    Button2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(Button2, 0, Qt::AlignLeft);
    checkRow->addWidget(Label5, 1);
    // GroupBox1 owns this layout: the button row sits above the memo, and the memo takes the box's
    // spare height.
    auto* check = new QVBoxLayout(GroupBox1);
    check->addLayout(checkRow);
    check->addWidget(Memo1, 1);

    auto* root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addSpacing(6);
    root->addLayout(help);
    root->addWidget(Label2);
    // The check group takes the window's spare height, so resizing the dialog grows the memo.
    root->addWidget(GroupBox1, 1);
    setMinimumWidth(480);

    // HelpDocuments entries 0 to 2 pair with the three link labels in the help grid; loadTexts
    // shows the same entries as their texts.
    connect(Label9, &LinkLabel::clicked, this, [this] { openDocument(HelpDocuments[0]); });
    connect(Label17, &LinkLabel::clicked, this, [this] { openDocument(HelpDocuments[1]); });
    connect(Label15, &LinkLabel::clicked, this, [this] { openDocument(HelpDocuments[2]); });
    // The addresses are read from the settings when the link is clicked, not when the dialog is
    // built, so a setting changed meanwhile is used.
    connect(Label3, &LinkLabel::clicked, this, [this] { openWeb(ws_.settings.helpWikiAddress); });
    connect(Label5, &LinkLabel::clicked, this, [this] { openWeb(ws_.settings.downloadsAddress); });
    // Both the driver text and the logo lead to the same driver help message.
    connect(Label2, &LinkLabel::clicked, this, &TfrmAbout::driverReinstall);
    connect(Image1, &LinkLabel::clicked, this, &TfrmAbout::driverReinstall);
    connect(Button2, &QPushButton::clicked, this, &TfrmAbout::Button2Click);

    setCaptionClass(this, "TfrmAbout");
    applyCaptions(this, ws_.captions);
    loadTexts();
}

TfrmAbout::~TfrmAbout() {
    // A reply arriving after the dialog has gone must find nothing to call.
    if (checkRunning_)
        downloader_.cancel();
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per showing: a message box closing re-activates the dialog but does not show it again.
    if (!event->spontaneous())
        FormActivate();
}

// Fills every text from the workspace's messages and settings and reloads the logo. It runs from
// the constructor and from each showing, so a language or setting changed in between appears on
// the next show.
void TfrmAbout::loadTexts() {
    const auto& m = ws_.messages;
    // The title is a menu text with its accelerator mark taken out.
    setWindowTitle(toQt(withoutAccelerator(m.Message(145))));
    lblVer->setText(toQt(reporttext::VersionText));
    Label11->setText(toQt(m.Message(144) + " " + BuildDateText));
    Label1->setText(toQt(m.Message(9)));
    Label4->setText(toQt(m.Message(115)));
    Label8->setText(toQt(m.Message(116)));
    Label16->setText(toQt(m.Message(117)));
    Label14->setText(toQt(m.Message(118)));
    Label13->setText(toQt(m.Message(119)));
    Label2->setText(toQt(m.Message(120)));
    Button2->setText(toQt(m.Message(121)));
    Label5->setText(toQt(m.Message(122)));
    GroupBox1->setTitle(toQt(m.Message(123)));
    Label9->setText(toQt(HelpDocuments[0]));
    Label17->setText(toQt(HelpDocuments[1]));
    Label15->setText(toQt(HelpDocuments[2]));
    Label3->setText(toQt(ws_.settings.helpWikiAddress));

    // The logo is optional: a missing or unreadable file leaves the image cleared instead of
    // raising an error.
    const auto logo = textfile::resolveName(ws_.workDir, "logobig.gif");
    QPixmap picture;
    if (textfile::fileExists(logo) && picture.load(toQt(logo.string())))
        Image1->setPixmap(picture);
    else
        Image1->clear();
}

// Reloads the texts and writes one action-log entry. A failing log write is shown as a message and
// does not stop the dialog from opening.
void TfrmAbout::FormActivate() {
    loadTexts();
    try {
        AppendActionLog(ws_.workDir, ws_.clock, "none", "Entered the About screen");
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

void TfrmAbout::openDocument(const char* name) {
    // Errors while opening are not reported.
    ws_.shell.open(textfile::resolveName(ws_.workDir, name));
}

// When the openAddress hook is set, it replaces the desktop browser, so the address can be taken
// without starting one.
void TfrmAbout::openWeb(const std::string& address) {
    if (openAddress)
        openAddress(address);
    else
        QDesktopServices::openUrl(QUrl(toQt(address)));
}

void TfrmAbout::driverReinstall() {
    // The serial drivers come with the system here: there is no installer to run, only the help.
    ws_.prompts.showMessage(ws_.messages.Message(124) + "\r" + ws_.settings.driverHelpAddress);
}

// Appends one memo line per entry, in order. Nothing is cleared here, so the head, outcome and
// tail lines of one check build up together.
void TfrmAbout::addLines(const std::vector<std::string>& lines) {
    for (const auto& line : lines)
        Memo1->appendPlainText(toQt(line));
}

// A click while a download is pending is ignored, so one check's reply cannot mix its lines with
// another's.
void TfrmAbout::Button2Click() {
    if (checkRunning_)
        return;
    // The memo is cleared only when a new check starts; the previous result stays visible until
    // then.
    Memo1->clear();
    // The language comes from the hook when it is set, otherwise from the system locale's language
    // name in English; for example, a German locale gives "German".
    const std::string language =
        localeLanguage ? localeLanguage()
                       : widgets::fromQt(QLocale::languageToString(QLocale::system().language()));
    addLines(SystemCheckHead(language, ws_.messages));
    // Set before the download starts, so the destructor cancels even a download that has only just
    // begun. The button stays disabled until updateDownloaded.
    checkRunning_ = true;
    Button2->setEnabled(false);
    // The callback holds only a guarded pointer: if the dialog is gone when the download ends, the
    // reply is dropped instead of calling into a deleted object.
    QPointer<TfrmAbout> self(this);
    downloader_.start(ws_.settings.updateAddress,
                      textfile::resolveName(ws_.workDir, UpdateFileName), [self](bool ok) {
                          if (self)
                              self->updateDownloaded(ok);
                      });
}

// The flag and the button are reset first, so an error while reading the reply still leaves the
// dialog ready for another check.
void TfrmAbout::updateDownloaded(bool ok) {
    checkRunning_ = false;
    Button2->setEnabled(true);
    try {
        // A failed download is passed on as an empty UpdateReply. UpdateCheckOutcome also receives
        // ok and builds its lines from both.
        const auto reply =
            ok ? ReadUpdateFile(textfile::resolveName(ws_.workDir, UpdateFileName), BuildDateText)
               : UpdateReply{};
        const auto outcome = UpdateCheckOutcome(ok, reply, ws_.messages);
        addLines(outcome.lines);
        // The caption changes only when the link is shown; a hidden link keeps its last text.
        if (outcome.linkVisible)
            Label5->setText(toQt(outcome.linkCaption));
        Label5->setVisible(outcome.linkVisible);
        // Without the station hook a default StationState is passed, which stands for no station.
        const StationState where = station ? station() : StationState{};
        addLines(SystemCheckTail(ws_.workDir, ws_.messages, ws_.settings.pdfHelpAddress, where));
    } catch (const std::exception& e) {
        ws_.prompts.showMessage(e.what());
    }
}

} // namespace veltrona::gui
