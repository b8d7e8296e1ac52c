#pragma once

namespace tdl::test {

// A command file that renames nothing; it holds the type keywords every command file must
// define and the option words of the script-control, sound, picture, text and physics commands.
inline constexpr const char* kPlainCommandFile = R"(<?xml version="1.0" encoding="utf-8"?>
<ScriptStrings>
  <Keywords>
    <Types><Type name="all"/><Type name="camera"/><Type name="backlog"/></Types>
    <CmdOptions>
      <Option name="current"/><Option name="userCanEnd"/><Option name="freeOnReturnToMain"/>
      <Option name="buttonSelect"/><Option name="tween_finish"/><Option name="animation_finish"/>
      <Option name="obj_destroy"/><Option name="msgboxSelect"/><Option name="textDisplayFin"/>
      <Option name="movieFin"/><Option name="textInputFin"/><Option name="preventContinueRead"/>
      <Option name="stateUpdate"/><Option name="repeat"/><Option name="none"/><Option name="noBacklogAddition"/>
      <Option name="horizontal"/><Option name="vertical"/><Option name="forever"/><Option name="cacheLight"/><Option name="startAtTarget"/>
      <Option name="left"/><Option name="middle"/><Option name="right"/><Option name="up"/><Option name="down"/><Option name="skipNone"/><Option name="ignoreOverflow"/>
      <Option name="inBacklog"/><Option name="followSystem"/><Option name="followSystemAuto"/>
      <Option name="all"/><Option name="after"/><Option name="ignoreTrans"/><Option name="on_camera"/><Option name="lock_y"/><Option name="lock_xy"/><Option name="2DView"/><Option name="3DView"/>
      <Option name="preventEntry"/><Option name="stopOnCollisionX"/><Option name="stopOnCollisionY"/>
    </CmdOptions>
  </Keywords>
  <Commands/>
</ScriptStrings>)";

}  // namespace tdl::test
