#pragma once

// What the tab and category commands do to the notes, told to the store of earlier versions so
// that a note's versions follow it across renumbering and a deleted one can come back.
class NoteMoves
{
public:
    virtual ~NoteMoves() = default;

    // Before the files go: the tab's note, or every note of the category, into the trash.
    virtual void tabDeleting(int category, int tab) = 0;
    virtual void categoryDeleting(int category) = 0;
    // After the files moved: the same steps as the files took.
    virtual void tabRemoved(int category, int tab) = 0;
    virtual void tabsSwapped(int category, int a, int b) = 0;
    virtual void categoryRemoved(int category) = 0;
    virtual void noteSetAside(int category, int tab) = 0;
    virtual void noteTakenBack(int category, int tab) = 0;
};
