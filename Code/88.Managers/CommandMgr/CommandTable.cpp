#include "88.Managers/CommandMgr/CommandTable.h"

#include "87.CmdHandlers/CmdHandlerPlaceholder.h"
#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerVar.h"
#include "88.Managers/CommandMgr/CommandMgr.h"

namespace tdl {

// One registration per line: member, English name, handler, suffixes, least and greatest
// token count (command word included; max 0 = min, -1 = no limit; min -1 = any count),
// prefix flag. A command whose handler is not part of the build yet answers "not
// implemented"; its handler replaces the placeholder on its line.
CommandTable::CommandTable() {
    const std::vector<tstring> none;
    const std::vector<tstring> s0{L"0"};
    const std::vector<tstring> s2{L"2"};

    // script
    createCommand(continueRead, L"continueRead", NCommands::Execute_continueRead, none, 1, -1, 0);
    createCommand(wait, L"wait", NCommands::Execute_wait, none, 1, -1, 0);
    createCommand(bookmark, L"bookmark", NCommands::Execute_bookmark, none, 2, -1, 0);
    createCommand(blockCommentStart, L"/*", NCommands::Execute_blockCommentStart, none, 1, -1, 1);
    createCommand(jump, L"jump", NCommands::Execute_jump, none, 2, -1, 0);
    createCommand(finaljump, L"finaljump", NCommands::Execute_finaljump, none, 2, -1, 0);
    createCommand(srcScriptJump, L"srcScriptJump", NCommands::Execute_srcScriptJump, none, 2, -1, 0);
    createCommand(script, L"script", NCommands::Execute_script, none, 2, -1, 0);
    createCommand(parallel_script, L"parallel_script", NCommands::Execute_parallel_script, none, 2, -1, 0);
    createCommand(script_fin, L"script_fin", NCommands::Execute_script_fin, none, 1, 0, 0);
    createCommand(script_fin_return_to_main, L"script_fin_return_to_main", NCommands::Execute_script_fin_return_to_main, none, 1, 0, 0);
    createCommand(pauseLowerScripts, L"pauseLowerScripts", NCommands::Execute_pauseLowerScripts, none, 2, 0, 0);
    createCommand(baseScript, L"baseScript", NCommands::Execute_baseScript, none, 2, -1, 0);
    createCommand(unique_script, L"unique_script", NCommands::Execute_unique_script, none, 2, -1, 0);
    createCommand(scriptReadType, L"scriptReadType", NCommands::Execute_scriptReadType, none, 2, 0, 0);
    createCommand(scriptPrevent, L"scriptPrevent", NCommands::Execute_scriptPrevent, none, 2, 0, 0);
    createCommand(scriptAllow, L"scriptAllow", NCommands::Execute_scriptAllow, none, 2, 0, 0);
    createCommand(scriptAllowAll, L"scriptAllowAll", NCommands::Execute_scriptAllowAll, none, 1, 0, 0);
    createCommand(macroApply, L"macroApply", NCommands::Execute_macroApply, none, 2, 0, 0);
    createCommand(blockOpen, L"{", NCommands::Execute_blockOpen, none, -1, 0, 0);
    createCommand(blockClose, L"}", NCommands::Execute_blockClose, none, -1, 0, 0);
    createCommand(keyDown, L"keyDown", NCommands::Execute_keyDown, none, 2, -1, 0);
    createCommand(keyUp, L"keyUp", NCommands::Execute_keyUp, none, 2, -1, 0);
    createCommand(keyPress, L"keyPress", NCommands::Execute_keyPress, none, 2, -1, 0);
    createCommand(keyTriggerReset, L"keyTriggerReset", NCommands::Execute_keyTriggerReset, none, 1, 0, 0);
    createCommand(keyTriggersActive, L"keyTriggersActive", NCommands::Execute_keyTriggersActive, none, 2, 0, 0);
    createCommand(inputLock, L"inputLock", NCommands::Execute_inputLock, none, 2, 0, 0);
    createCommand(macro, L"macro", NCommands::Execute_macro, none, 3, 0, 0);
    createCommand(commandMacro, L"commandMacro", NCommands::Execute_commandMacro, none, 3, 0, 0);
    createCommand(stringMacro, L"stringMacro", NCommands::Execute_stringMacro, none, 3, 0, 0);
    createCommand(checkScriptIndex, L"checkScriptIndex", NCommands::Execute_checkScriptIndex, none, 2, 0, 0);
    createCommand(lua, L"lua", NCommands::Execute_lua, none, 2, -1, 0);
    createCommand(screenSpaceStart, L"screenSpaceStart", NCommands::Execute_screenSpaceStart, none, 2, 3, 0);
    createCommand(screenSpaceOverwrite, L"screenSpaceOverwrite", NCommands::Execute_screenSpaceOverwrite, none, 2, 0, 0);
    createCommand(screenSpaceFin, L"screenSpaceFin", NCommands::Execute_screenSpaceFin, none, 2, 0, 0);

    // objects and tweens
    createCommand(clear, L"clear", NCommands::Execute_notImplemented, none, 1, 2, 0);

    // visuals
    createCommand(empty, L"empty", NCommands::Execute_notImplemented, s0, 5, 6, 0);
    createCommand(bg, L"bg", NCommands::Execute_notImplemented, s0, 3, 7, 0);
    createCommand(cg, L"cg", NCommands::Execute_notImplemented, s0, 6, 8, 0);
    createCommand(sound_cg, L"sound_cg", NCommands::Execute_notImplemented, s0, 10, -1, 0);
    createCommand(ninecg, L"ninecg", NCommands::Execute_notImplemented, s0, 12, -1, 0);
    createCommand(model, L"model", NCommands::Execute_notImplemented, s0, 6, 8, 0);
    createCommand(flow_cg, L"flow_cg", NCommands::Execute_notImplemented, s0, 6, -1, 0);
    createCommand(flow_cg_set, L"flow_cg_set", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(sky, L"sky", NCommands::Execute_notImplemented, s0, 7, 0, 0);

    // system
    createCommand(objectDepthTest, L"objectDepthTest", NCommands::Execute_notImplemented, none, 2, 0, 0);

    // visuals
    createCommand(light, L"light", NCommands::Execute_notImplemented, s0, 5, -1, 0);
    createCommand(lightMode, L"lightMode", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(lightApply, L"lightApply", NCommands::Execute_notImplemented, none, 3, -1, 0);

    // maps
    createCommand(tilemap, L"tilemap", NCommands::Execute_notImplemented, s0, 7, 8, 0);
    createCommand(walkArea, L"walkArea", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(walkAreaCG, L"walkAreaCG", NCommands::Execute_notImplemented, s0, 8, 0, 0);
    createCommand(walkAreaTileChar, L"walkAreaTileChar", NCommands::Execute_notImplemented, s0, 11, -1, 0);
    createCommand(defaultWalkSpeed, L"defaultWalkSpeed", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(walkSpeed, L"walkSpeed", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(setState, L"setState", NCommands::Execute_notImplemented, none, 4, 0, 0);
    createCommand(tileMoveX, L"tileMoveX", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(tileMoveY, L"tileMoveY", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(lookAt, L"lookAt", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(direction, L"direction", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(setWalkArea_Model, L"setWalkArea_Model", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(attachToWalkArea, L"attachToWalkArea", NCommands::Execute_notImplemented, none, 2, 3, 0);

    // UI
    createCommand(button, L"button", NCommands::Execute_notImplemented, s0, 5, -1, 0);
    createCommand(btnText, L"btnText", NCommands::Execute_notImplemented, none, 5, -1, 0);
    createCommand(touchableRes, L"touchableRes", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(touchArea, L"touchArea", NCommands::Execute_notImplemented, none, 6, 0, 0);
    createCommand(touchAreaScreen, L"touchAreaScreen", NCommands::Execute_notImplemented, none, 6, 0, 0);
    createCommand(touchAlpha, L"touchAlpha", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(highlight_if, L"highlight_if", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(onTouchStart, L"onTouchStart", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(onTouchExit, L"onTouchExit", NCommands::Execute_notImplemented, none, 3, -1, 0);

    // system
    createCommand(touchFilterRange, L"touchFilterRange", NCommands::Execute_notImplemented, none, 2, 0, 0);

    // UI
    createCommand(setButtonGroup, L"setButtonGroup", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(defaultTouchMode, L"defaultTouchMode", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(touchMode, L"touchMode", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(touchStateForce, L"touchStateForce", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(trackbar, L"trackbar", NCommands::Execute_notImplemented, s0, 10, -1, 0);

    // text
    createCommand(line, L"\"", NCommands::Execute_notImplemented, none, -1, 0, 1);
    createCommand(lineCont, L"-\"", NCommands::Execute_notImplemented, none, -1, 0, 1);
    createCommand(textTableLoad, L"textTableLoad", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(textTableColumn, L"textTableColumn", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textTableLine, L"textTableLine", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(textTableLineCont, L"textTableLineCont", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(textbox, L"textbox", NCommands::Execute_notImplemented, s0, 9, -1, 0);
    createCommand(useTextbox, L"useTextbox", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textClear, L"textClear", NCommands::Execute_notImplemented, none, 1, 2, 0);
    createCommand(textPop, L"textPop", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textFont, L"textFont", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textSize, L"textSize", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textLineSize, L"textLineSize", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textColour, L"textColour", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(textColourSkippable, L"textColourSkippable", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(textSpeed, L"textSpeed", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textBold, L"textBold", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textItalic, L"textItalic", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textUnderline, L"textUnderline", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textStrike, L"textStrike", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textShadow, L"textShadow", NCommands::Execute_notImplemented, none, 2, 11, 0);
    createCommand(textWordWrap, L"textWordWrap", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textAutoIndent, L"textAutoIndent", NCommands::Execute_notImplemented, none, 2, 4, 0);
    createCommand(textIndent, L"textIndent", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textDisallowStart, L"textDisallowStart", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textDisallowEnd, L"textDisallowEnd", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textExtraSpacing, L"textExtraSpacing", NCommands::Execute_notImplemented, none, 3, 4, 0);
    createCommand(textDir, L"textDir", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textAlignment, L"textAlignment", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textboxSkin, L"textboxSkin", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(textWaitIcon, L"textWaitIcon", NCommands::Execute_notImplemented, none, 4, 6, 0);
    createCommand(textFlowEffect, L"textFlowEffect", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textRedisplay, L"textRedisplay", NCommands::Execute_notImplemented, none, 1, 3, 0);
    createCommand(textRepeat, L"textRepeat", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(textReadAlpha, L"textReadAlpha", NCommands::Execute_notImplemented, none, 2, 4, 0);
    createCommand(textReadVersion, L"textReadVersion", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textReadSkip, L"textReadSkip", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textReadAuto, L"textReadAuto", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textReadNormal, L"textReadNormal", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(textReadNormalForce, L"textReadNormalForce", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textOverflowAutoWait, L"textOverflowAutoWait", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textAutoWait, L"textAutoWait", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textAutoNewline, L"textAutoNewline", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(textSkipMode, L"textSkipMode", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(text, L"text", NCommands::Execute_notImplemented, s0, 8, -1, 0);
    createCommand(backlogConfig, L"backlogConfig", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(backlogVoiceOffset, L"backlogVoiceOffset", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(backlogVoiceOverwrite, L"backlogVoiceOverwrite", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(backlogCurSpeaker, L"backlogCurSpeaker", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(backlogNewPagePrefix, L"backlogNewPagePrefix", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(backlog_scroll, L"backlog_scroll", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(backlogAddLines, L"backlogAddLines", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(backlogReset, L"backlogReset", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(backlogAddLineCont, L"backlogAddLineCont", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(restoreReadOnContinue, L"restoreReadOnContinue", NCommands::Execute_notImplemented, none, 2, 0, 0);

    // objects and tweens
    createCommand(nameChange, L"nameChange", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(parentChild, L"parentChild", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(autoOnCamera, L"autoOnCamera", NCommands::Execute_notImplemented, none, 2, 0, 0);

    // visuals
    createCommand(animation, L"animation", NCommands::Execute_notImplemented, none, 5, -1, 0);
    createCommand(animationEx, L"animationEx", NCommands::Execute_notImplemented, none, 10, -1, 0);
    createCommand(animationSheet, L"animationSheet", NCommands::Execute_notImplemented, none, 11, -1, 0);
    createCommand(animationPause, L"animationPause", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(animationPlay, L"animationPlay", NCommands::Execute_notImplemented, none, 2, -1, 0);

    // objects and tweens
    createCommand(tweenListAdd, L"tweenListAdd", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(loop, L"loop", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(tweenEnd, L"tweenEnd", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(defaultTweenSkipCondition, L"defaultTweenSkipCondition", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(move, L"move", NCommands::Execute_notImplemented, s2, 4, -1, 0);
    createCommand(movexyz, L"movexyz", NCommands::Execute_notImplemented, s2, 5, -1, 0);
    createCommand(movexyr, L"movexyr", NCommands::Execute_notImplemented, s2, 5, -1, 0);
    createCommand(movex, L"movex", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(movey, L"movey", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(movez, L"movez", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(mover, L"mover", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(layer, L"layer", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(localmovex, L"localmovex", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(localmovey, L"localmovey", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(localmovez, L"localmovez", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(fadein, L"fadein", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(fadeout, L"fadeout", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(delayedDestroy, L"delayedDestroy", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(onDestroy, L"onDestroy", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(rotate, L"rotate", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(rotatex, L"rotatex", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(rotatey, L"rotatey", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(rotatez, L"rotatez", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(zoom, L"zoom", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(zoomx, L"zoomx", NCommands::Execute_notImplemented, s2, 2, -1, 0);
    createCommand(zoomy, L"zoomy", NCommands::Execute_notImplemented, s2, 2, -1, 0);
    createCommand(zoomz, L"zoomz", NCommands::Execute_notImplemented, s2, 2, -1, 0);
    createCommand(speedx, L"speedx", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(speedy, L"speedy", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(speedz, L"speedz", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(accelerationx, L"accelerationx", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(accelerationy, L"accelerationy", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(accelerationz, L"accelerationz", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(directionTrack, L"directionTrack", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(jumpy, L"jumpy", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(origin, L"origin", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(alpha, L"alpha", NCommands::Execute_notImplemented, s2, 3, -1, 0);

    // visuals
    createCommand(camera_mode, L"camera_mode", NCommands::Execute_notImplemented, none, 2, 4, 0);
    createCommand(cameraFollow, L"cameraFollow", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(cameraFollow3D, L"cameraFollow3D", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(cameraRangeX, L"cameraRangeX", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(cameraRangeY, L"cameraRangeY", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(cameraRangeR, L"cameraRangeR", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(cameraRangeReset, L"cameraRangeReset", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(cameraReset, L"cameraReset", NCommands::Execute_notImplemented, none, 1, 0, 0);

    // objects and tweens
    createCommand(image, L"image", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(rgb, L"rgb", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(hsl, L"hsl", NCommands::Execute_notImplemented, s2, 5, -1, 0);
    createCommand(inverse, L"inverse", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(blendMode, L"blendMode", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(finishTweens, L"finishTweens", NCommands::Execute_notImplemented, none, 1, -1, 0);
    createCommand(screenIn, L"screenIn", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(screenOut, L"screenOut", NCommands::Execute_notImplemented, none, 2, -1, 0);

    // visuals
    createCommand(shaderEffect, L"shaderEffect", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(shaderEffectAdd, L"shaderEffectAdd", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(shaderEffectAuto, L"shaderEffectAuto", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(mask, L"mask", NCommands::Execute_notImplemented, s0, 6, 8, 0);
    createCommand(applyMask, L"applyMask", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(autoApplyMask, L"autoApplyMask", NCommands::Execute_notImplemented, s2, 2, 3, 0);

    // audio
    createCommand(bgm, L"bgm", NCommands::Execute_notImplemented, s0, 2, -1, 0);
    createCommand(soundEffect, L"soundEffect", NCommands::Execute_notImplemented, s0, 3, 4, 0);
    createCommand(syncSound, L"syncSound", NCommands::Execute_notImplemented, s0, 4, -1, 0);
    createCommand(voice, L"voice", NCommands::Execute_notImplemented, s0, 3, 6, 0);
    createCommand(voiceReplay, L"voiceReplay", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(bgvoice, L"bgvoice", NCommands::Execute_notImplemented, s0, 3, -1, 0);
    createCommand(volume, L"volume", NCommands::Execute_notImplemented, s2, 3, -1, 0);
    createCommand(pause, L"pause", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(play, L"play", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(movie, L"movie", NCommands::Execute_notImplemented, s0, 6, -1, 0);
    createCommand(movieFinishType, L"movieFinishType", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(movieChromakey, L"movieChromakey", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(setMovie, L"setMovie", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(bgmAutoContinue, L"bgmAutoContinue", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(loopRegion, L"loopRegion", NCommands::Execute_notImplemented, none, 3, 4, 0);
    createCommand(setAutoVoice, L"setAutoVoice", NCommands::Execute_notImplemented, none, 4, 5, 0);
    createCommand(autoVoice, L"autoVoice", NCommands::Execute_notImplemented, s0, 3, -1, 0);
    createCommand(soundChecker, L"soundChecker", NCommands::Execute_notImplemented, none, 5, -1, 0);
    createCommand(logAmplitude, L"logAmplitude", NCommands::Execute_notImplemented, none, 2, 0, 0);

    // visuals
    createCommand(particleMaker, L"particleMaker", NCommands::Execute_notImplemented, s0, 9, 0, 0);
    createCommand(spawnDelayRange, L"spawnDelayRange", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(positionRange, L"positionRange", NCommands::Execute_notImplemented, none, 8, -1, 0);
    createCommand(rotationRange, L"rotationRange", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(zoomRange, L"zoomRange", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(velocityRange, L"velocityRange", NCommands::Execute_notImplemented, none, 8, -1, 0);
    createCommand(acceleration, L"acceleration", NCommands::Execute_notImplemented, none, 5, -1, 0);
    createCommand(RGBARange, L"RGBARange", NCommands::Execute_notImplemented, none, 10, -1, 0);
    createCommand(endRotationRange, L"endRotationRange", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(endZoomRange, L"endZoomRange", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(endRGBARange, L"endRGBARange", NCommands::Execute_notImplemented, none, 10, -1, 0);

    // maps
    createCommand(runPhysics, L"runPhysics", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(entryAllowance, L"entryAllowance", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(colliderRect, L"colliderRect", NCommands::Execute_notImplemented, none, 6, -1, 0);
    createCommand(addColliderRect, L"addColliderRect", NCommands::Execute_notImplemented, none, 6, -1, 0);
    createCommand(addColliderSphere, L"addColliderSphere", NCommands::Execute_notImplemented, none, 6, -1, 0);
    createCommand(colliderTile, L"colliderTile", NCommands::Execute_notImplemented, none, 4, 5, 0);
    createCommand(addColliderTile, L"addColliderTile", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(addColliderTileLayer, L"addColliderTileLayer", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(onCollisionStart, L"onCollisionStart", NCommands::Execute_notImplemented, none, 4, 5, 0);
    createCommand(onCollisionCont, L"onCollisionCont", NCommands::Execute_notImplemented, none, 4, 5, 0);
    createCommand(onCollisionExit, L"onCollisionExit", NCommands::Execute_notImplemented, none, 4, 5, 0);
    createCommand(onFaceCollision, L"onFaceCollision", NCommands::Execute_notImplemented, none, 4, 9, 0);
    createCommand(clearChildColliders, L"clearChildColliders", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(clearCollisionChecks, L"clearCollisionChecks", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(removeCollisionChecks, L"removeCollisionChecks", NCommands::Execute_notImplemented, none, 3, 0, 0);

    // variables
    createCommand(var, L"var", NCommands::Execute_var, none, 4, -1, 0);
    createCommand(datavar, L"datavar", NCommands::Execute_datavar, none, 4, -1, 0);
    createCommand(globalvar, L"globalvar", NCommands::Execute_globalvar, none, 4, -1, 0);
    createCommand(systemvar, L"systemvar", NCommands::Execute_systemvar, none, 4, -1, 0);
    createCommand(temp_globalvar, L"temp_globalvar", NCommands::Execute_temp_globalvar, none, 4, -1, 0);
    createCommand(saveGlobalVars, L"saveGlobalVars", NCommands::Execute_saveGlobalVars, none, 1, 0, 0);
    createCommand(saveSystemVars, L"saveSystemVars", NCommands::Execute_saveSystemVars, none, 1, 0, 0);
    createCommand(eraseVars, L"eraseVars", NCommands::Execute_eraseVars, s2, 2, -1, 0);
    createCommand(vif, L"if", NCommands::Execute_if, none, 3, -1, 0);
    createCommand(elseif, L"elseif", NCommands::Execute_velseif, none, 3, -1, 0);
    createCommand(velse, L"else", NCommands::Execute_else, none, 2, -1, 0);
    createCommand(clearVars, L"clearVars", NCommands::Execute_clearVars, none, 1, 2, 0);
    createCommand(varChecker, L"varChecker", NCommands::Execute_varChecker, none, 4, -1, 0);
    createCommand(varChange, L"varChange", NCommands::Execute_varChange, s2, 3, -1, 0);
    createCommand(forRun, L"forRun", NCommands::Execute_forRun, none, 4, -1, 0);
    createCommand(clearVarContents, L"clearVarContents", NCommands::Execute_clearVarContents, none, 2, -1, 0);

    // system
    createCommand(breakpoint, L"breakpoint", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(open, L"open", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(endGame, L"endGame", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(screen, L"screen", NCommands::Execute_notImplemented, none, 2, 4, 0);
    createCommand(filepathPrefix, L"filepathPrefix", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(preLoad, L"preLoad", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(voicePlayType, L"voicePlayType", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(deleteglobalinfo, L"deleteglobalinfo", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(save, L"save", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(load, L"load", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(savedelete, L"savedelete", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(quickSave, L"quickSave", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(quickLoad, L"quickLoad", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(rollback, L"rollback", NCommands::Execute_notImplemented, none, 1, -1, 0);
    createCommand(rollback_point, L"rollback_point", NCommands::Execute_notImplemented, none, 1, -1, 0);
    createCommand(rollback_point_AutoAdd, L"rollback_point_AutoAdd", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(rollback_points_max, L"rollback_points_max", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(rollback_points_clear, L"rollback_points_clear", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(screenshot, L"screenshot", NCommands::Execute_notImplemented, none, 1, 0, 0);
    createCommand(noSaveRange, L"noSaveRange", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(noSaveSSRange, L"noSaveSSRange", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(waitSaveDataFetch, L"waitSaveDataFetch", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(saveTextMethod, L"saveTextMethod", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(allowRender, L"allowRender", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(renderFilterObj, L"renderFilterObj", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(collisionFilterObj, L"collisionFilterObj", NCommands::Execute_notImplemented, none, 3, 0, 0);
    createCommand(objectSortByCameraZ, L"objectSortByCameraZ", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(onCameraToFront, L"onCameraToFront", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(mouseCursor, L"mouseCursor", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(mouseCursorAutoHide, L"mouseCursorAutoHide", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(windowClearRGB, L"windowClearRGB", NCommands::Execute_notImplemented, none, 2, 5, 0);
    createCommand(clearRGB, L"clearRGB", NCommands::Execute_notImplemented, none, 2, 5, 0);

    // objects and tweens
    createCommand(imageDefaultQuality, L"imageDefaultQuality", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(imageQuality, L"imageQuality", NCommands::Execute_notImplemented, none, 3, -1, 0);

    // UI
    createCommand(setDialogScript, L"setDialogScript", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(dialog, L"dialog", NCommands::Execute_notImplemented, none, 2, -1, 0);
    createCommand(dialogResult, L"dialogResult", NCommands::Execute_notImplemented, none, 2, 0, 0);

    // system
    createCommand(timer, L"timer", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(event, L"event", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(stateLoop, L"stateLoop", NCommands::Execute_notImplemented, none, 4, -1, 0);
    createCommand(state, L"state", NCommands::Execute_notImplemented, none, 3, 3, 0);
    createCommand(errorOnNoCommandMatch, L"errorOnNoCommandMatch", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(errorOnSameLayerObjects, L"errorOnSameLayerObjects", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(setTitleSuffix, L"setTitleSuffix", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(SystemDialog, L"SystemDialog", NCommands::Execute_notImplemented, none, 2, 3, 0);
    createCommand(SystemMessage, L"SystemMessage", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(SystemError, L"SystemError", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(SystemLog, L"SystemLog", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(releaseUnusedMemory, L"releaseUnusedMemory", NCommands::Execute_notImplemented, none, 1, 2, 0);
    createCommand(releaseUnusedMemoryAutoBound, L"releaseUnusedMemoryAutoBound", NCommands::Execute_notImplemented, none, 2, 0, 0);
    createCommand(createDummyCG, L"createDummyCG", NCommands::Execute_notImplemented, none, 6, -1, 0);

    // visuals
    createCommand(textureCreate, L"textureCreate", NCommands::Execute_notImplemented, none, 3, -1, 0);
    createCommand(textureCreateRect, L"textureCreateRect", NCommands::Execute_notImplemented, none, 5, -1, 0);
}

}  // namespace tdl
