// The program entry: creates the main window and runs the message loop inside the entry's
// guard. The exit code is 0 however the program ends.
#include "app/Unit1.h"
#include "app/application.h"

int main(int argc, char* argv[]) {
    // The program takes no arguments: Qt is given the program's name alone, so that none of its
    // own options (-platform, -qwindowtitle, -reverse, -style, ...) changes the window.
    int qtArgumentCount = argc > 0 ? 1 : 0;
    orvane::TApplication application(qtArgumentCount, argv);
    return orvane::RunProgramEntry([&application] {
        application.Initialize();
        application.CreateForm(orvane::Form1);
        application.Run();
    });
}
