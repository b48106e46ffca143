#include "app/UserGuide.h"

#include "data/ProgramFolders.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

TUserGuide::TUserGuide(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("fUserGuide"));
    setWindowTitle(QStringLiteral("Руководство пользователя"));
    Browser1 = new QTextBrowser(this);
    Browser1->setObjectName(QStringLiteral("Browser1"));
    Browser1->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Browser1);
    resize(900, 700);
}

QString TUserGuide::fileName()
{
    return programGuideFile();
}

bool TUserGuide::Open()
{
    const QString file = fileName();
    if (!QFileInfo::exists(file)) {
        Browser1->setPlainText(QStringLiteral("Руководство пользователя не найдено: %1").arg(file));
        return false;
    }
    // The pictures are found beside the guide, as its links name them.
    Browser1->setSource(QUrl::fromLocalFile(file), QTextDocument::MarkdownResource);
    return true;
}
