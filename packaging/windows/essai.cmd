@echo off
rem Starts acq3091 against the simulated oscilloscope of this folder:
rem   essai.cmd                   the window, acq3091.exe
rem   essai.cmd OPTIONS FICHIER   acq3091-transfer.exe with these arguments
rem The folder goes first on PATH for this start only. The program looks in
rem its own folder and the system folders before PATH: a real driver
rem installed there is the one it loads.
setlocal
set "PATH=%~dp0;%PATH%"
set "program=%~dp0.."
if "%~1"=="" goto window
"%program%\acq3091-transfer.exe" %*
exit /b %errorlevel%

:window
if not exist "%program%\acq3091.exe" (
  echo essai.cmd : acq3091.exe manque ; essai.cmd OPTIONS FICHIER lance acq3091-transfer.exe.
  exit /b 1
)
start "" "%program%\acq3091.exe"
