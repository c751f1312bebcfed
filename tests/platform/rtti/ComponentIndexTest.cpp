#include "rtti/ComponentIndex.h"

#include "rtti/PropertyAccess.h"

#include <gtest/gtest.h>
#include <memory>
#include <QObject>

namespace {

QObject *Named(QObject *Parent, const char *Name)
{
    auto *object = new QObject(Parent);
    object->setObjectName(QString::fromLatin1(Name));
    return object;
}

// A form whose components lie at several depths, with a name used twice.
struct Tree
{
    Tree()
    {
        panel = Named(&form, "Panel1");
        deep = Named(panel, "Edit1");
        Named(&form, "EDIT1"); // later in the walk: never the answer
        spin = Named(&form, "Spin1");
    }
    QObject form;
    QObject *panel;
    QObject *deep;
    QObject *spin;
};

} // namespace

// The index gives the walk's answer, and keeps giving it while the tree changes.
TEST(ComponentIndex, AnswersAsTheWalkAcrossAddRemoveAndRename)
{
    Tree t;
    hx::ComponentIndex *index = hx::ComponentIndex::For(&t.form);
    ASSERT_EQ(hx::ComponentIndex::For(&t.form), index);
    EXPECT_EQ(hx::FindComponent(&t.form, QStringLiteral("edit1")), t.deep);
    EXPECT_EQ(hx::FindComponent(&t.form, QStringLiteral("SPIN1")), t.spin);
    EXPECT_EQ(hx::FindComponent(&t.form, QStringLiteral("Nothing")), nullptr);

    quint64 generation = index->Generation();
    const auto changed = [&] {
        const bool moved = index->Generation() != generation;
        generation = index->Generation();
        return moved;
    };
    // A new object earlier in the walk takes the name over.
    QObject *first = new QObject;
    first->setObjectName(QStringLiteral("Spin1"));
    first->setParent(t.deep);
    EXPECT_EQ(hx::FindComponent(&t.form, QStringLiteral("spin1")), first);
    EXPECT_TRUE(changed());
    // Renamed: the old name finds the next object of that name, the new name finds it.
    first->setObjectName(QStringLiteral("Other"));
    EXPECT_EQ(hx::FindComponent(&t.form, QStringLiteral("spin1")), t.spin);
    EXPECT_EQ(hx::FindComponent(&t.form, QStringLiteral("other")), first);
    EXPECT_TRUE(changed());
    // Removed, deep in the tree: the next object of the name answers.
    delete t.deep;
    EXPECT_EQ(hx::FindComponent(&t.form, QStringLiteral("Edit1"))->objectName(),
              QStringLiteral("EDIT1"));
    EXPECT_EQ(hx::FindComponent(&t.form, QStringLiteral("Other")), nullptr);
    EXPECT_TRUE(changed());
    // Lookups alone change nothing.
    hx::FindComponent(&t.form, QStringLiteral("Panel1"));
    EXPECT_FALSE(changed());
}

TEST(ComponentIndex, GoesWithItsOwner)
{
    auto t = std::make_unique<Tree>();
    const QObject *form = &t->form;
    hx::ComponentIndex::For(&t->form);
    EXPECT_NE(hx::ComponentIndex::Of(form), nullptr);
    t.reset();
    EXPECT_EQ(hx::ComponentIndex::Of(form), nullptr);
}

// Names match as the walk compares them: ASCII letters without regard to
// case, nothing else folded into a letter, and a name with other characters
// by Unicode's case folding (which turns some of them into ASCII letters).
TEST(ComponentIndex, NamesMatchAsTheWalkComparesThem)
{
    struct Case
    {
        const char16_t *Stored;
        const char16_t *Asked;
        bool Found;
    };
    const Case cases[] = {
        {u"Spin1", u"sPIN1", true},
        {u"Spin1", u"Spin2", false},
        {u"Spin1", u"Spin10", false},
        {u"x[", u"x{", false},
        {u"a@", u"a`", false},
        {u"\u00C4rger", u"\u00E4RGER", true},
        {u"\u212Aelvin", u"kelvin", true},
        {u"\u00C4rger", u"Arger", false},
    };
    for (const Case &c : cases) {
        const QString stored = QString::fromUtf16(c.Stored);
        const QString asked = QString::fromUtf16(c.Asked);
        SCOPED_TRACE(asked.toStdString());
        ASSERT_EQ(stored.compare(asked, Qt::CaseInsensitive) == 0, c.Found);
        QObject form;
        QObject *object = new QObject(&form);
        object->setObjectName(stored);
        EXPECT_EQ(hx::ComponentIndex::For(&form)->Find(asked), c.Found ? object : nullptr);
    }
}
