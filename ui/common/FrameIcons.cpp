/*
 * Maps each TFrameIcon to a picture through one table that runs parallel to the enum: the
 * enumerator's value is the row number. FrameIcon asks the desktop theme for the row's name first
 * and falls back to the style's standard pixmap when the theme lacks it. FrameIconName hands out
 * the same row's theme name, so what a test checks is the name the buttons really use. Neither
 * function checks its argument, so Count must not be passed.
 */
#include "ui/common/FrameIcons.h"

#include <QApplication>
#include <QStyle>

namespace ui {
namespace {

struct TIconName {
    const char* theme;
    QStyle::StandardPixmap fallback;
};

// Rows stand in the order of the enumerators: Quarter has the value 5 and so takes the sixth row,
// view-calendar-list. A name may serve several enumerators, as object-locked does for Reconciled,
// ReadOnly and Access.
const TIconName kIcons[] = {
    {"go-previous", QStyle::SP_ArrowLeft},
    {"go-next", QStyle::SP_ArrowRight},
    {"view-calendar-day", QStyle::SP_FileDialogDetailedView},
    {"view-calendar-week", QStyle::SP_FileDialogDetailedView},
    {"view-calendar-month", QStyle::SP_FileDialogDetailedView},
    {"view-calendar-list", QStyle::SP_FileDialogDetailedView},
    {"view-calendar", QStyle::SP_FileDialogDetailedView},
    {"view-calendar-timeline", QStyle::SP_FileDialogContentsView},
    {"go-top", QStyle::SP_ArrowUp},
    {"go-up", QStyle::SP_ArrowUp},
    {"go-down", QStyle::SP_ArrowDown},
    {"go-bottom", QStyle::SP_ArrowDown},
    {"view-bank", QStyle::SP_DriveHDIcon},
    {"category", QStyle::SP_DirIcon},
    {"system-users", QStyle::SP_DirHomeIcon},
    {"meeting-attending", QStyle::SP_DirHomeIcon},
    {"project-development", QStyle::SP_FileDialogListView},
    {"tag", QStyle::SP_FileIcon},
    {"rating", QStyle::SP_DialogYesButton},
    {"rating-unrated", QStyle::SP_DialogNoButton},
    {"checkbox", QStyle::SP_DialogResetButton},
    {"dialog-ok", QStyle::SP_DialogApplyButton},
    {"object-locked", QStyle::SP_DialogSaveButton},
    {"arrow-down-double", QStyle::SP_ArrowDown},
    {"arrow-down", QStyle::SP_ArrowDown},
    {"flag", QStyle::SP_MediaStop},
    {"arrow-up", QStyle::SP_ArrowUp},
    {"arrow-up-double", QStyle::SP_ArrowUp},
    {"state-error", QStyle::SP_MessageBoxCritical},
    {"task-process-2", QStyle::SP_BrowserReload},
    {"task-complete", QStyle::SP_DialogApplyButton},
    {"edit-rename", QStyle::SP_FileDialogDetailedView},
    {"object-locked", QStyle::SP_DialogSaveButton},
    {"object-unlocked", QStyle::SP_DialogOpenButton},
    {"view-visible", QStyle::SP_DialogYesButton},
    {"view-hidden", QStyle::SP_DialogNoButton},
    {"user-properties", QStyle::SP_DirHomeIcon},
    {"object-locked", QStyle::SP_DialogSaveButton},
    {"go-next", QStyle::SP_ArrowRight},
    {"go-previous", QStyle::SP_ArrowLeft},
    {"edit-find", QStyle::SP_FileDialogContentsView},
};
// This compares the number of rows only; two rows swapped still compile and show the wrong
// pictures, so insert a row exactly where its enumerator stands.
static_assert(std::size(kIcons) == static_cast<size_t>(TFrameIcon::Count), "one name per icon");

} // namespace

QIcon FrameIcon(TFrameIcon icon)
{
    const TIconName& name = kIcons[static_cast<size_t>(icon)];
    const QString theme = QString::fromLatin1(name.theme);
    if (QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme);
    return QApplication::style()->standardIcon(name.fallback);
}

const char* FrameIconName(TFrameIcon icon) { return kIcons[static_cast<size_t>(icon)].theme; }

} // namespace ui
