// The errno values that only some systems have, for code that tells errors apart on every
// system.
#pragma once

// EDQUOT, a disk quota used up (POSIX); -1 where the system has no such error (Windows, where a
// quota used up is a full disk, ENOSPC).
int QuotaExceededError();
