// Links the jump list on its own against the Windows SDK's libraries, to
// show that it needs nothing else. Built by the cross compiler, never run.
#include "platform/jumplist.h"

int main()
{
    installJumpList();
    return 0;
}
