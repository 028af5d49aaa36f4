// The program entry: creates the main window and runs the message loop inside the entry's
// guard. The exit code is 0 however the program ends.
#include "app/Unit1.h"
#include "platform/application.h"

int main(int argc, char* argv[]) {
    orvane::TApplication application(argc, argv);
    return orvane::RunProgramEntry([&application] {
        application.Initialize();
        application.CreateForm(orvane::Form1);
        application.Run();
    });
}
