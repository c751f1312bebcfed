// The most-recently-used file list of a form component and its entries at the
// end of a menu the developer names.

#include "MRUList.h"

#include "HxErrorReport.h"
#include "THxFormSettings.h"
#include "THxFormSettings_p.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>

namespace HxSetting {

// Display text and captions

int MRUActionTag(const QAction *Action)
{
    if (!Action)
        return 0;
    bool ok = false;
    const int tag = Action->data().toInt(&ok);
    return ok ? tag : 0;
}

QString MRUFileOnly(const QString &Path)
{
    qsizetype last = -1;
    for (QChar separator : {u'/', u'\\', u':'})
        last = qMax(last, Path.lastIndexOf(separator));
    return Path.mid(last + 1);
}

namespace {

const QString Ellipsis = QStringLiteral("...");

// A cut at Length that does not split a surrogate pair.
qsizetype SafeCut(QStringView Text, qsizetype Length)
{
    if (Length > 0 && Length < Text.size() && Text.at(Length - 1).isHighSurrogate())
        return Length - 1;
    return Length;
}

} // namespace

QString PathEllipsis(const QString &Path, const QFontMetrics &Metrics, int MaxWidth)
{
    if (Metrics.horizontalAdvance(Path) <= MaxWidth)
        return Path;
    const qsizetype lastSeparator = qMax(Path.lastIndexOf(u'/'), Path.lastIndexOf(u'\\'));
    // A bare file name has no middle to give up.
    if (lastSeparator < 0)
        return Path;
    const QStringView head = QStringView(Path).left(lastSeparator);
    const QString tail = Ellipsis + Path.mid(lastSeparator);
    const auto shortened = [&](qsizetype Keep) {
        return head.left(SafeCut(head, Keep)).toString() + tail;
    };
    const auto fits = [&](qsizetype Keep) {
        return Metrics.horizontalAdvance(shortened(Keep)) <= MaxWidth;
    };
    // The longest start of the directory part that still fits; widths grow
    // with the kept length, so a binary search finds it in few measurements.
    qsizetype low = 0;
    qsizetype high = head.size();
    while (low < high) {
        const qsizetype middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return shortened(low);
}

QString MRUDisplayText(const QString &Path, THxMRUDisplayType Display, const QFontMetrics &Metrics,
                       int MaxWidth)
{
    switch (Display) {
    case hxmdFileOnly:
        return MRUFileOnly(Path);
    case hxmdAbbPath:
        return PathEllipsis(Path, Metrics, MaxWidth);
    case hxmdFullPath:
    default:
        return Path;
    }
}

QString MRUCaption(int Number, const QString &DisplayText)
{
    QString text = DisplayText;
    text.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(QString::number(Number), text);
}

// The list

namespace {

QList<QAction *> TaggedActions(const QMenu *Menu, int Tag)
{
    QList<QAction *> found;
    for (QAction *action : Menu->actions())
        if (MRUActionTag(action) == Tag)
            found.append(action);
    return found;
}

// The first form component of Form in creation order, depth first.
THxFormSettings *FirstFormSettingsOf(QWidget *Form)
{
    for (THxFormSettings *candidate : Form->findChildren<THxFormSettings *>())
        if (candidate->Form() == Form)
            return candidate;
    return nullptr;
}

} // namespace

void THxFormSettings::MRUAdd(const QString &PathArg)
{
    Q_D(THxFormSettings);
    if (d->FMRULength <= 0)
        return;
    // A copy: the argument may be an entry of the list, which the removal
    // below moves.
    const QString Path = PathArg;
    for (qsizetype i = 0; i < d->FMRUList.size(); ++i)
        if (d->FMRUList.at(i).compare(Path, Qt::CaseInsensitive) == 0) {
            d->FMRUList.removeAt(i);
            break;
        }
    d->FMRUList.insert(0, Path);
    UpdateMenuItems();
}

void THxFormSettings::AddPathToMRU(const QString &Path)
{
    QWidget *mainForm = ApplicationMainForm();
    if (!mainForm)
        return;
    if (THxFormSettings *owner = FirstFormSettingsOf(mainForm))
        owner->MRUAdd(Path);
}

void THxFormSettings::UpdateMenuItems()
{
    Q_D(THxFormSettings);
    if (IsDesigning() || !d->FMRUMenuItem)
        return;
    QMenu *menu = d->FMRUMenuItem;
    const qsizetype wanted = qMin<qsizetype>(qMax(d->FMRULength, 0), d->FMRUList.size());
    QList<QAction *> entries = TaggedActions(menu, MRUFileEntryTag);

    // A restore may bring fewer entries than the menu shows: the surplus items
    // go, and with the last of them the separator, so every item left stands
    // for a list entry.
    while (entries.size() > d->FMRUList.size())
        delete entries.takeLast();
    if (entries.isEmpty())
        qDeleteAll(TaggedActions(menu, MRUSeparatorTag));

    // One separator, only between the developer's items and the first entry.
    if (entries.isEmpty() && wanted > 0 && !menu->actions().isEmpty()) {
        auto *separator = new QAction(QStringLiteral("-"), this);
        separator->setSeparator(true);
        separator->setData(MRUSeparatorTag);
        menu->addAction(separator);
    }
    while (entries.size() < wanted) {
        auto *entry = new QAction(this);
        entry->setData(MRUFileEntryTag);
        connect(entry, &QAction::triggered, this, [this, entry] {
            // A handler's error must not unwind through the menu's event loop.
            RunGuarded(this, [this, entry] { MRUMenuClick(entry); });
        });
        menu->addAction(entry);
        entries.append(entry);
    }

    const QFontMetrics metrics(d->FForm ? d->FForm->font() : QApplication::font());
    int k = 0;
    for (QAction *entry : std::as_const(entries)) {
        entry->setText(MRUCaption(k + 1, MRUDisplayText(d->FMRUList.at(k), d->FMRUDisplay, metrics,
                                                        d->FMRUMaxItemWidth)));
        ++k;
    }
}

void THxFormSettings::RemoveMenuItems()
{
    Q_D(THxFormSettings);
    if (IsDesigning() || !d->FMRUMenuItem)
        return;
    const QList<QAction *> actions = d->FMRUMenuItem->actions();
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        const int tag = MRUActionTag(actions.at(i));
        if (tag == MRUFileEntryTag || tag == MRUSeparatorTag)
            delete actions.at(i);
    }
}

void THxFormSettings::MRUMenuClick(QObject *Sender)
{
    Q_D(THxFormSettings);
    if (!d->FMRUMenuItem || !Sender)
        return;
    int count = 0;
    for (QAction *action : d->FMRUMenuItem->actions()) {
        if (MRUActionTag(action) != MRUFileEntryTag)
            continue;
        ++count;
        if (action != Sender)
            continue;
        if (IsOnMRUClickAssigned() && count <= d->FMRUList.size()) {
            // A copy: the handler usually enters the file again, which moves
            // the list's entries under a reference into it.
            const QString fileName = d->FMRUList.at(count - 1);
            Q_EMIT OnMRUClick(this, action, fileName, count);
        }
        return;
    }
}

// Setters

void THxFormSettings::SetMRUMenu(QMenu *Value)
{
    Q_D(THxFormSettings);
    d->FPendingMRUMenuName.clear();
    if (Value == d->FMRUMenuItem)
        return;
    if (d->FMRUMenuItem) {
        RemoveMenuItems();
        disconnect(d->FMRUMenuItem, &QObject::destroyed, this, nullptr);
    }
    // Entries of a menu that was destroyed under them belong to no menu now.
    if (!IsDesigning())
        for (QAction *action : findChildren<QAction *>(Qt::FindDirectChildrenOnly))
            if (MRUActionTag(action) == MRUFileEntryTag || MRUActionTag(action) == MRUSeparatorTag)
                delete action;
    d->FMRUMenuItem = Value;
    if (Value)
        // A destroyed menu is never touched again, not even while it is being
        // torn down.
        connect(Value, &QObject::destroyed, this, [d] { d->FMRUMenuItem = nullptr; });
    UpdateMenuItems();
}

void THxFormSettings::SetMRULength(int Value)
{
    Q_D(THxFormSettings);
    if (Value == d->FMRULength || Value < 0 || Value > 9)
        return;
    d->FMRULength = Value;
    RemoveMenuItems();
    while (d->FMRUList.size() > d->FMRULength)
        d->FMRUList.removeLast();
    UpdateMenuItems();
}

void THxFormSettings::SetMRUDisplay(THxMRUDisplayType Value)
{
    Q_D(THxFormSettings);
    if (Value == d->FMRUDisplay)
        return;
    d->FMRUDisplay = Value;
    UpdateMenuItems();
}

void THxFormSettings::SetMRUMaxItemWidth(int Value)
{
    Q_D(THxFormSettings);
    if (Value == d->FMRUMaxItemWidth || Value < 100 || Value > 300)
        return;
    d->FMRUMaxItemWidth = Value;
    UpdateMenuItems();
}

} // namespace HxSetting
