/*
 * Defines the five wizard screens as objects with static lifetime.
 */
#include "telvaro/ui/Screens.h"

namespace telvaro::ui {

WelcomeScreen Form1;
Step1Screen Form2;
Step2Screen Form3;
Step3Screen Form4;
Step4Screen Form5;

}  // namespace telvaro::ui
