// The program entry's steps, on whatever backend the platform was started with.
#pragma once

#include "PickerRows.h"

// The whole program: CreateProgram, then RunProgram; gives the exit status.
int Project1();

// The program started to pick a style: its window stays hidden, as "Sakla" leaves it, while the
// picker shows the source's text. With no text there, it says so and ends at once with 1.
int Project1Picking(TextSource source);

// The application's title and its two forms, as the program starts them.
void CreateProgram();
// Shows the main window and runs the message loop until the program ends.
int RunProgram();

// Registers the program's icons; generated from src/resources.
void RegisterProgramResources();
