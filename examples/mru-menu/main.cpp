// The most-recently-used file list in an "Open Recent" menu: the files the
// user opened are entries of the submenu, most recent first, kept in the
// registry with the form; a click on one reaches OnMRUClick with its path.

#include <HxSetting.h>
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextStream>

using namespace HxSetting;

namespace {

class EditorWindow : public QMainWindow
{
public:
    EditorWindow()
    {
        setObjectName(QStringLiteral("EditorWindow"));
        QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("&Open..."));
        mnuRecent = file->addMenu(QStringLiteral("Open &Recent"));
        mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
        file->addSeparator();
        file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);

        settings = new THxFormSettings(this);
        settings->setObjectName(QStringLiteral("fstEditor"));
        settings->SetCompanyName(QStringLiteral("HxExamples"));
        settings->SetSoftwareName(QStringLiteral("Editor"));
        settings->SetFormSaveOpt({});
        // By name, as the .ui file stores it; found when the form has loaded.
        settings->setMRUMenuItem(QStringLiteral("mnuRecent"));
        settings->SetMRULength(4);
        settings->SetMRUDisplay(hxmdFileOnly);
        connect(settings, &THxFormSettings::OnMRUClick, this,
                [this](QObject *, QAction *, const QString &FileName, int) { Open(FileName); });
    }

    void Open(const QString &FileName)
    {
        opened = FileName;
        settings->MRUAdd(FileName); // to the front of the list and of the menu
    }

    QStringList RecentCaptions() const
    {
        QStringList captions;
        for (QAction *action : mnuRecent->actions())
            if (!action->isSeparator())
                captions << action->text();
        return captions;
    }

    QMenu *mnuRecent;
    THxFormSettings *settings;
    QString opened;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);

    {
        EditorWindow window;
        window.show();
        for (const char *path : {"/home/ann/notes.txt", "/home/ann/plan.txt", "/srv/todo.txt"})
            window.Open(QString::fromLatin1(path));
        out << "first run: " << window.RecentCaptions().join(QStringLiteral(", ")) << Qt::endl;
        window.close(); // saves the list
    }

    EditorWindow window;
    window.show(); // restores the list into the menu
    const QStringList captions = window.RecentCaptions();
    out << "second run: " << captions.join(QStringLiteral(", ")) << Qt::endl;
    // The user picks the second entry of "Open Recent".
    if (window.mnuRecent->actions().size() < 2)
        return 1;
    window.mnuRecent->actions().at(1)->trigger();
    out << "opened " << window.opened << "; now "
        << window.RecentCaptions().join(QStringLiteral(", ")) << Qt::endl;
    return captions == QStringList{"&1 todo.txt", "&2 plan.txt", "&3 notes.txt"} &&
                   window.opened == QLatin1String("/home/ann/plan.txt") &&
                   window.RecentCaptions() ==
                       QStringList{"&1 plan.txt", "&2 todo.txt", "&3 notes.txt"}
               ? 0
               : 1;
}
