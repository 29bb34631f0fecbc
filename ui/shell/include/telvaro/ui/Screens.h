#pragma once
// The one instance of each wizard screen.

#include "telvaro/ui/Step1Screen.h"
#include "telvaro/ui/Step2Screen.h"
#include "telvaro/ui/Step3Screen.h"
#include "telvaro/ui/Step4Screen.h"
#include "telvaro/ui/WelcomeScreen.h"

namespace telvaro::ui {

extern WelcomeScreen Form1;
extern Step1Screen Form2;
extern Step2Screen Form3;
extern Step3Screen Form4;
extern Step4Screen Form5;

}  // namespace telvaro::ui
