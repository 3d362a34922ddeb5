#pragma once
// Staves that older files hide by leaving them out of systems: the program options that say whether the upgrade
// asks before turning the hidden measures into staff styles and, when it does not ask, whether it leaves them as
// they are; the answer the question gave; and the question itself, which the program registers at start-up.

bool GetAskHiddenMusic();
void SetAskHiddenMusic(bool ask);
bool GetSkipHiddenMusic();
void SetSkipHiddenMusic(bool skip);
// The two options themselves, for the program options' table that reads and writes them.
bool& AskHiddenMusicOption();
bool& SkipHiddenMusicOption();
// True when the last question was answered with leaving the hidden music as it is.
bool GetHiddenMusicAnswer();
void SetHiddenMusicAnswer(bool leaveUnconverted);

// The modal question; it records its answer (Cancel keeps the previous one).
using HiddenMusicAsker = void (*)();
HiddenMusicAsker SetHiddenMusicAsker(HiddenMusicAsker asker);
// Asks and answers whether to leave the hidden music unconverted.
bool AskLeaveHiddenMusicUnconverted();
