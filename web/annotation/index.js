// The annotation page as the shell mounts it.
export * from './ui';
export { LEADER_CONFIG_KEY, leaderConfigRecord } from './records';
